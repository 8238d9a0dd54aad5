"""Loads the program's Live script from its folder outside Live, under a stub `Live` module."""

import importlib
import importlib.util
import os
import sys
import types


def load(folder):
    """The script's package and its watch module."""
    sys.dont_write_bytecode = True  # the built script folder stays as the installer copies it
    sys.modules["Live"] = types.ModuleType("Live")  # the script must not need more than its name here
    spec = importlib.util.spec_from_file_location("HALVERIN", os.path.join(folder, "__init__.py"),
                                                  submodule_search_locations=[folder])
    package = importlib.util.module_from_spec(spec)
    sys.modules["HALVERIN"] = package
    spec.loader.exec_module(package)
    return package, importlib.import_module("HALVERIN.watch")
