// The exception boundary: what each helper answers for a body that succeeds, fails or throws,
// and when the undoing form takes its work back.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "StatusBoundaryInternal.h"

namespace {

struct Case {
  const char* what;
  std::function<HRESULT()> body;
  HRESULT expected;  // with on_error = E_NOTIMPL
};

const Case kCases[] = {
    {"status passed on", [] { return S_FALSE; }, S_FALSE},
    {"failure passed on", [] { return E_INVALIDARG; }, E_INVALIDARG},
    {"failed allocation", []() -> HRESULT { throw std::bad_alloc(); }, E_OUTOFMEMORY},
    {"standard exception", []() -> HRESULT { throw std::runtime_error("x"); }, E_NOTIMPL},
    {"anything thrown", []() -> HRESULT { throw 42; }, E_NOTIMPL},
};

TEST(StatusBoundaryTest, AnswersTheBodysStatusOrTheExceptionsStatus) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xcad::StatusBoundary(c.body, E_NOTIMPL), c.expected);
  }
  EXPECT_EQ(xcad::StatusBoundary([] { throw 1; }), E_FAIL);  // the default for anything else
  EXPECT_EQ(xcad::StatusBoundary([] {}), S_OK);              // a body that answers nothing
}

TEST(StatusBoundaryTest, UndoingFormUndoesEveryFailureAndOnlyFailures) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int undone = 0;
    EXPECT_EQ(xcad::UndoingBoundary(
                  c.body, [&] { ++undone; }, E_NOTIMPL),
              c.expected);
    EXPECT_EQ(undone, FAILED(c.expected) ? 1 : 0);
  }
}

TEST(StatusBoundaryTest, ValueAndActionForms) {
  EXPECT_EQ(xcad::ValueBoundary(std::string("fallback"), [] { return std::string("made"); }),
            "made");
  EXPECT_EQ(
      xcad::ValueBoundary(std::string("fallback"), []() -> std::string { throw std::bad_alloc(); }),
      "fallback");
  int steps = 0;
  EXPECT_TRUE(xcad::ActionBoundary([&] { ++steps; }));
  EXPECT_FALSE(xcad::ActionBoundary([&] {
    ++steps;
    throw std::runtime_error("stop");
  }));
  EXPECT_EQ(steps, 2);
}

}  // namespace
