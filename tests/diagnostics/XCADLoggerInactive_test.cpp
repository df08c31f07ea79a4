// The logger with "ActivateXCADLogger" not defined.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LogSinkTestSupport.h"
#include "TestSupport.h"
#include "XCADLogger.h"

namespace {

class XCADLoggerInactiveTest : public ::testing::Test {
 protected:
  // A null value stands for an undefined switch, unlike the empty string, which turns the logger
  // on.
  const xcad::test::ScopedSwitches switches_{{"ActivateXCADLogger", nullptr}};
};

TEST_F(XCADLoggerInactiveTest, NothingIsWritten) {
  EXPECT_FALSE(XCADLogger::IsActive());
  EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("message", "Label"); }), "");
}

}  // namespace

namespace {

// Atomic because several logging threads run Count at once while the test thread reads.
struct Counter {
  std::atomic<int> calls{0};
  std::atomic<bool> removed{false};
  std::atomic<int> late{0};  // calls that arrived after SetSink(nullptr) returned
};

void Count(void* context, const VRNUnicodeString&, const VRNUnicodeString&) {
  auto* counter = static_cast<Counter*>(context);
  if (counter->removed.load()) ++counter->late;
  ++counter->calls;
}

// A sink that logs, installs another sink and throws: none of it recurses, deadlocks or
// reaches the caller.
void Misbehave(void* context, const VRNUnicodeString&, const VRNUnicodeString& message) {
  // Counted first, as the throw below ends the call.
  ++static_cast<Counter*>(context)->calls;
  XCADLogger::log("from the sink: " + message, "");
  XCADLogger::SetSink(&Count, nullptr);
  throw std::runtime_error("sink failure");
}

TEST_F(XCADLoggerInactiveTest, SinkReceivesLinesWhileTheSwitchIsUndefined) {
  std::vector<std::string> lines;
  {
    xcad::test::CollectingSink sink;
    EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("message", "Label"); }), "");
    // IsActive follows the switch alone; an installed sink does not change it.
    EXPECT_FALSE(XCADLogger::IsActive());
    lines = sink.Lines();
  }
  EXPECT_EQ(lines, std::vector<std::string>{"Label|message"});
  EXPECT_EQ(xcad::test::CaptureStdout([] { XCADLogger::log("message", "Label"); }), "");
}

TEST_F(XCADLoggerInactiveTest, MisbehavingSinkIsContained) {
  Counter counter;
  XCADLogger::SetSink(&Misbehave, &counter);
  EXPECT_NO_THROW(XCADLogger::log("one", ""));
  EXPECT_NO_THROW(XCADLogger::log("two", ""));
  XCADLogger::SetSink(nullptr, nullptr);
  // Each outer log call reaches the sink once. A delivered inner line would raise the count, and
  // an accepted SetSink would send "two" to Count with a null context.
  EXPECT_EQ(counter.calls.load(), 2);  // its own lines dropped, still installed
}

TEST_F(XCADLoggerInactiveTest, SinkChangesWhileOtherThreadsLog) {
  Counter counter;
  std::atomic<bool> stop{false};
  std::vector<std::thread> loggers;
  for (int i = 0; i < 4; ++i) {
    loggers.emplace_back([&stop] {
      while (!stop.load()) XCADLogger::log("line", "Label");
    });
  }
  for (int round = 0; round < 200; ++round) {
    XCADLogger::SetSink(&Count, &counter);
    XCADLogger::SetSink(nullptr, nullptr);
  }
  // The wait below needs one call in all, from the rounds or from this installation, so that late
  // is not zero merely because Count never ran.
  XCADLogger::SetSink(&Count, &counter);
  while (counter.calls.load() == 0) std::this_thread::yield();
  XCADLogger::SetSink(nullptr, nullptr);
  // Set only after SetSink has returned: a call still running then could see it and count as late.
  // Counter is a local, so no call may outlive the removal.
  counter.removed = true;
  for (int i = 0; i < 1000; ++i) XCADLogger::log("after", "");
  stop = true;
  // Joined before late is read, and before counter and stop go out of scope.
  for (std::thread& logger : loggers) logger.join();
  EXPECT_EQ(counter.late.load(), 0);
}

}  // namespace
