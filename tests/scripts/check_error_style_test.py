"""The error-style check, run on small trees planted in a temporary folder.

Each case plants one source file; the check must fail exactly when the file reports a
failure in a style other than NSException for programmer errors and NSError for the rest.
"""

import os
import tempfile
import unittest

import planted_check


def plant(root, files):
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)


def run_check(root):
    return planted_check.run_check("check-error-style", root)


class ErrorStyleCheckTest(unittest.TestCase):
    def test_a_source_passes_or_fails_by_its_error_style(self):
        cases = [
            # (file, its text, fails, what the report names)
            ("services/Store.cpp", "void f() { throw std::runtime_error(\"no\"); }\n", True, "Store.cpp:1: throws"),
            ("navigation/core/Node.h", "inline void f() {\n  throw Failure{};\n}\n", True, "Node.h:2: throws"),
            ("platform/uikit/View.cpp", "void f() {\n  try { g(); } catch (...) { h(); throw; }\n}\n", False, None),
            ("modules/text/Text.cpp", "void f() {\n  try { g(); }\n  catch (const std::exception& e) {}\n}\n", True,
             "Text.cpp:3: catches"),
            ("app/Shell.cpp", "void f() { try { g(); } catch (const NSException&) {} }\n", True, "catches"),
            ("platform/runtime/RCTInstanceNativeCalls.cpp", "void f() { try { g(); } catch (const std::exception&) {} }\n",
             False, None),
            ("platform/runtime/Args.h", "class ArgumentError : public std::runtime_error {};\n", True,
             "ArgumentError is an exception type of its own"),
            ("services/Bad.h", "struct Bad : std::exception {};\n", True, "Bad is an exception type"),
            ("platform/avfoundation/Reader.h", "bool open(const std::string& path, std::string* error);\n", True,
             "'error' hands a failure back as a string"),
            ("platform/foundation/Plist.cpp", "bool read(int depth,\n              std::string& failureReason) {}\n",
             True, "Plist.cpp:2: 'failureReason'"),
            ("platform/avfoundation/Reader.h", "bool open(const std::string& path, NSErrorPtr* error);\n", False, None),
            ("platform/runtime/Log.h", "void log(const std::string& message);\n", False, None),
            ("platform/runtime/Render.h", "void render(std::function<void(ScriptValue tree, std::string error)> done);\n",
             True, "'error' hands a failure to a block as a string"),
            ("platform/runtime/Render.h", "void render(std::function<void(ScriptValue tree, NSErrorPtr error)> done);\n",
             False, None),
            # the scripts' own code and words in comments or strings are no C++
            ("platform/runtime/Prelude.cpp",
             'const char* k = R"JS(\n  if (!x) throw new Error("no");\n  try { f() } catch (e) {}\n)JS";\n', False,
             None),
            ("platform/runtime/Text.cpp", '// we never throw here; catch (const X&) would be wrong\n'
             'const char* s = "throw it";\n/* class E : public std::exception */\n', False, None),
            ("platform/foundation/NSException.h", "[[noreturn]] inline void raise() { throw NSException(); }\n", False,
             None),
            # tests are not held to it
            ("tests/services/StoreTests.cpp", "void f() { throw 1; }\n", False, None),
        ]
        for path, text, fails, report in cases:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                plant(root, {path: text})
                code, out = run_check(root)
                self.assertEqual(code, 1 if fails else 0, out)
                if report:
                    self.assertIn(report, out)


if __name__ == "__main__":
    unittest.main()
