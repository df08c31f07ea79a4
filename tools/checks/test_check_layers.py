#!/usr/bin/env python3
"""Plants faults in a small copy of the repository's layout and checks that check_layers.py
finds each one (and passes the clean copy)."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_layers.py")

FILES = {
    "cmake/XCADPublicHeaders.cmake": "set(XCAD_PUBLIC_HEADERS\n  platform/core/VRNStatus.h\n"
    "  ${XCAD_GENERATED_INCLUDE_DIR}/XCADSessionVersion.h\n  mapping/XCADMappingTable.h\n)\n",
    "platform/core/VRNStatus.h": "#pragma once\n",
    "platform/backend/linux/include/XCADStatusConfig.h": "#pragma once\n",
    "mapping/XCADMappingTable.h": '#pragma once\n#include "VRNStatus.h"\n',
    "interchange/MappingReaderInternal.h": '#pragma once\n#include "XCADMappingTable.h"\n',
    "tools/common/MappingDiff.h": '#pragma once\n#include "XCADMappingTable.h"\n',
    "tools/xcadmap/Text.h": "#pragma once\n",
    "tools/xcadmap/Text.cpp": '#include "Text.h"\n#include "MappingDiff.h"\n'
    '#include "XCADStatusConfig.h"\n#include "XCADSessionVersion.h"\n#include <string>\n',
    "python/src/Module.cpp": '#include "MappingDiff.h"\n#include "XCADMappingTable.h"\n',
    "examples/round_trip.cpp": '#include "XCADMappingTable.h"\n',
}


def run_check(planted):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in {**FILES, **planted}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True,
                                text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_clean_layout_passes(self):
        self.assertEqual(run_check({}), (0, ""))

    def test_planted_faults_fail(self):
        cases = {
            "internal header in tools": (
                "tools/xcadmap/Text.cpp",
                '#include "Text.h"\n#include "MappingReaderInternal.h"\n',
                "MappingReaderInternal.h, which is not a public header",
            ),
            "internal header in python": (
                "python/src/Module.cpp",
                '#include "MappingReaderInternal.h"\n',
                "MappingReaderInternal.h, which is not a public header",
            ),
            "another tool's header in an example": (
                "examples/round_trip.cpp",
                '#include "Text.h"\n',
                "Text.h, which is not a public header",
            ),
            "a path out of the folder": (
                "python/src/Module.cpp",
                '#include "../../interchange/MappingReaderInternal.h"\n',
                "which is not a public header",
            ),
            "higher layer in the library": (
                "platform/core/VRNStatus.h",
                '#pragma once\n#include "XCADMappingTable.h"\n',
                "of the higher layer mapping",
            ),
        }
        for label, (name, text, message) in cases.items():
            with self.subTest(label):
                status, output = run_check({name: text})
                self.assertEqual(status, 1, output)
                self.assertIn(f"{name}: includes", output)
                self.assertIn(message, output)


if __name__ == "__main__":
    unittest.main()
