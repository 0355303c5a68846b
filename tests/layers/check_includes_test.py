#!/usr/bin/env python3
"""The layer check itself: small trees that must pass or fail."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_includes  # noqa: E402

CASES = [
    # (files and what each includes, faults expected)
    ("flow over app and services", {"catalogue/a.cpp": ["app/state.h", "services/table.h"]}, 0),
    ("app reaching up into a flow", {"app/state.h": ["catalogue/video_flows.h"]}, 1),
    ("services reaching into app", {"services/table/dbf.cpp": ["app/state.h"]}, 1),
    ("two flows in a circle", {"catalogue/a.cpp": ["shell/b.h"], "shell/b.h": ["catalogue/a.h"]}, 1),
    ("flow to flow off the list", {"output/a.cpp": ["search/b.h"]}, 1),
    ("find using the outputs", {"search/a.cpp": ["output/comboz.h"]}, 0),
    ("the two chief services", {"services/table/a.cpp": ["services/screen.h"]}, 1),
    ("a folder with no layer", {"gadgets/a.cpp": []}, 1),
]


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                root = pathlib.Path(tmp)
                for path, includes in files.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text("".join(f'#include "{i}"\n' for i in includes))
                self.assertEqual(len(check_includes.check(root)), expected)


if __name__ == "__main__":
    unittest.main()
