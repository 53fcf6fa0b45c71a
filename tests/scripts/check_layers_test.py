"""The layer check, run on small trees planted in a temporary folder.

Each case starts from a tree that passes (three libraries in a line, a navigation library
with three roles) and plants one include; the check must fail exactly when that include
crosses a layer the tree does not declare.
"""

import os
import tempfile
import unittest

import planted_check

CMAKE = """\
cvx_module(platform_foundation platform/foundation
  DEPS nlohmann_json::nlohmann_json Threads::Threads)
cvx_module(platform_quartz platform/quartz
  DEPS platform_foundation PkgConfig::CAIRO)
# A comment that names cvx_module(fake fake DEPS platform_quartz) is no library.
cvx_module(platform_uikit platform/uikit
  DEPS platform_quartz)
cvx_module(platform_storekit platform/storekit
  DEPS platform_foundation)
cvx_module(navigation_options navigation/options
  DEPS platform_uikit)
cvx_module(navigation navigation EXCLUDE navigation/options
  DEPS navigation_options)
"""

ROLES = """\
# Architecture

| role | may include | why there |
|---|---|---|
| `core/` | — | the base |
| `topbar/` | `core/` | bars |
| `stack/` | `topbar/` | stacks |
| `startup/` | `stack/` | the rest |

After the table.
"""

FILES = [
    "platform/foundation/NSObject.h",
    "platform/quartz/CALayer.h",
    "platform/uikit/UIView.h",
    "platform/storekit/SKStoreReviewController.cpp",
    "navigation/options/CVXOptions.h",
    "navigation/core/CVXLayoutNode.h",
    "navigation/topbar/TopBarPresenter.cpp",
    "navigation/stack/CVXStackController.cpp",
    "navigation/startup/Corvex.cpp",
    "tests/support/TestMain.h",
]


def plant(root, files=FILES, roles=ROLES):
    with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
        f.write(CMAKE)
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(roles)
    for path in files:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write("#pragma once\n#include <memory>\n#include <nonexistent/header.h>\n")


def add_include(root, source, line):
    with open(os.path.join(root, source), "a") as f:
        f.write(line + "\n")


def run_check(root):
    return planted_check.run_check("check-layers", root)


class LayerCheckTest(unittest.TestCase):
    def test_an_include_passes_or_fails_by_the_declared_layers(self):
        cases = [
            # (file that includes, the include line, fails, what the report names)
            ("platform/uikit/UIView.h", '#include "platform/foundation/NSObject.h"', False, None),
            ("platform/quartz/CALayer.h", '#include "platform/uikit/UIView.h"', True,
             "platform/uikit/UIView.h of platform_uikit, which platform_quartz does not depend on"),
            ("platform/foundation/NSObject.h", "#include <platform/quartz/CALayer.h>", True,
             "which platform_foundation does not depend on"),
            ("platform/storekit/SKStoreReviewController.cpp", '#include "platform/uikit/UIView.h"', True,
             "which platform_storekit does not depend on"),
            ("navigation/core/CVXLayoutNode.h", '#include "platform/foundation/NSObject.h"', False, None),
            ("navigation/core/CVXLayoutNode.h", '#include "navigation/options/CVXOptions.h"', False, None),
            ("navigation/options/CVXOptions.h", '#include "navigation/core/CVXLayoutNode.h"', True,
             "which navigation_options does not depend on"),
            ("platform/uikit/UIView.h", '#include "tests/support/TestMain.h"', True, "which belongs to no library"),
            ("navigation/startup/Corvex.cpp", '#include "navigation/core/CVXLayoutNode.h"', False, None),
            ("navigation/stack/CVXStackController.cpp", '#include "navigation/topbar/TopBarPresenter.cpp"', False,
             None),
            ("navigation/core/CVXLayoutNode.h", '#include "navigation/startup/Corvex.cpp"', True,
             "role core may not include role startup"),
            ("navigation/topbar/TopBarPresenter.cpp", '#include "navigation/stack/CVXStackController.cpp"', True,
             "role topbar may not include role stack"),
            ("navigation/topbar/TopBarPresenter.cpp", '#include "../stack/CVXStackController.cpp"', True,
             "role topbar may not include role stack"),
            ("navigation/topbar/TopBarPresenter.cpp", '  #  include "navigation/stack/CVXStackController.cpp"',
             True, "role topbar may not include role stack"),
        ]
        for source, line, fails, report in cases:
            with self.subTest(source=source, include=line), tempfile.TemporaryDirectory() as root:
                plant(root)
                add_include(root, source, line)
                code, out = run_check(root)
                self.assertEqual(code, 1 if fails else 0, out)
                if report:
                    self.assertIn(f"{source}:4: includes", out)
                    self.assertIn(report, out)

    def test_a_navigation_folder_missing_from_the_role_table_fails(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, FILES + ["navigation/tabs/CVXBottomTabsController.cpp"])
            code, out = run_check(root)
            self.assertEqual(code, 1, out)
            self.assertIn("navigation/tabs/ is not in the role table", out)

    def test_a_table_naming_an_unknown_role_or_no_table_stops_the_check(self):
        for roles in [ROLES.replace("`topbar/` |", "`topbars/` |", 1), "# Architecture\n"]:
            with self.subTest(roles=roles), tempfile.TemporaryDirectory() as root:
                plant(root, roles=roles)
                code, _ = run_check(root)
                self.assertNotEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
