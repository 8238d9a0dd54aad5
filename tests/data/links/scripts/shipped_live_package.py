"""Loads the program's Live script from its folder outside Live, under a stub `Live` module."""

import importlib
import importlib.util
import os
import sys
import types


class Parameter(object):
    """One parameter as Live's API gives it, from a row [name, value, min, max, shown, original
    name (optional)]; a value given as the text "nan" stands for one Live reports without a number."""

    def __init__(self, row):
        self.name, self.min, self.max, self.shown = row[0], row[2], row[3], row[4]
        self.value = float("nan") if row[1] == "nan" else row[1]
        self.original_name = row[5] if len(row) > 5 else row[0]

    def str_for_value(self, value):
        return self.shown

    def __str__(self):
        return self.shown


def device(d):
    """A device as Live's API gives it, from {"name", "class_name", "class_display_name",
    "params": [row, ...], "chains": [{"devices": [...]}, ...] (a rack's)}."""
    made = types.SimpleNamespace(name=d["name"], class_name=d.get("class_name", ""),
                                 class_display_name=d.get("class_display_name", d["name"]),
                                 is_active=True, parameters=[Parameter(p) for p in d.get("params", [])])
    if "chains" in d:
        made.can_have_chains = True
        made.chains = [types.SimpleNamespace(devices=[device(inner) for inner in c.get("devices", [])])
                       for c in d["chains"]]
    return made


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
