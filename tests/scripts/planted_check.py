"""Running one of the tree checks in scripts/ on a tree planted by a test."""

import os
import subprocess
import sys

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def run_check(name, root):
    """Runs scripts/<name> on the tree at root; answers its exit code and its report."""
    result = subprocess.run([sys.executable, os.path.join(SCRIPTS, name), root], capture_output=True, text=True)
    return result.returncode, result.stdout
