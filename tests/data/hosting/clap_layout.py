"""The CLAP structures written again with ctypes from the interface's documentation, printed as
"name value" lines in the order the declarations' own layout program prints them."""
import ctypes as c

fn = c.c_void_p  # every function pointer has a pointer's size and alignment


class Version(c.Structure):
    _fields_ = [("major", c.c_uint32), ("minor", c.c_uint32), ("revision", c.c_uint32)]


class Entry(c.Structure):
    _fields_ = [("clap_version", Version), ("init", fn), ("deinit", fn), ("get_factory", fn)]


class Descriptor(c.Structure):
    _fields_ = [("clap_version", Version)] + [(n, c.c_char_p) for n in (
        "id", "name", "vendor", "url", "manual_url", "support_url", "version", "description")] + [
        ("features", c.c_void_p)]


class Factory(c.Structure):
    _fields_ = [("get_plugin_count", fn), ("get_plugin_descriptor", fn), ("create_plugin", fn)]


class Host(c.Structure):
    _fields_ = [("clap_version", Version), ("host_data", c.c_void_p), ("name", c.c_char_p),
                ("vendor", c.c_char_p), ("url", c.c_char_p), ("version", c.c_char_p),
                ("get_extension", fn), ("request_restart", fn), ("request_process", fn),
                ("request_callback", fn)]


class Plugin(c.Structure):
    _fields_ = [("desc", c.c_void_p), ("plugin_data", c.c_void_p)] + [(n, fn) for n in (
        "init", "destroy", "activate", "deactivate", "start_processing", "stop_processing", "reset",
        "process", "get_extension", "on_main_thread")]


class Process(c.Structure):
    _fields_ = [("steady_time", c.c_int64), ("frames_count", c.c_uint32), ("transport", c.c_void_p),
                ("audio_inputs", c.c_void_p), ("audio_outputs", c.c_void_p),
                ("audio_inputs_count", c.c_uint32), ("audio_outputs_count", c.c_uint32),
                ("in_events", c.c_void_p), ("out_events", c.c_void_p)]


class AudioBuffer(c.Structure):
    _fields_ = [("data32", c.c_void_p), ("data64", c.c_void_p), ("channel_count", c.c_uint32),
                ("latency", c.c_uint32), ("constant_mask", c.c_uint64)]


class EventHeader(c.Structure):
    _fields_ = [("size", c.c_uint32), ("time", c.c_uint32), ("space_id", c.c_uint16),
                ("type", c.c_uint16), ("flags", c.c_uint32)]


class Note(c.Structure):
    _fields_ = [("header", EventHeader), ("note_id", c.c_int32), ("port_index", c.c_int16),
                ("channel", c.c_int16), ("key", c.c_int16), ("velocity", c.c_double)]


class ParamValue(c.Structure):
    _fields_ = [("header", EventHeader), ("param_id", c.c_uint32), ("cookie", c.c_void_p),
                ("note_id", c.c_int32), ("port_index", c.c_int16), ("channel", c.c_int16),
                ("key", c.c_int16), ("value", c.c_double)]


class Midi(c.Structure):
    _fields_ = [("header", EventHeader), ("port_index", c.c_uint16), ("data", c.c_uint8 * 3)]


class InputEvents(c.Structure):
    _fields_ = [("ctx", c.c_void_p), ("size", fn), ("get", fn)]


class OutputEvents(c.Structure):
    _fields_ = [("ctx", c.c_void_p), ("try_push", fn)]


class ParamInfo(c.Structure):
    _fields_ = [("id", c.c_uint32), ("flags", c.c_uint32), ("cookie", c.c_void_p),
                ("name", c.c_char * 256), ("module", c.c_char * 1024), ("min_value", c.c_double),
                ("max_value", c.c_double), ("default_value", c.c_double)]


class AudioPortInfo(c.Structure):
    _fields_ = [("id", c.c_uint32), ("name", c.c_char * 256), ("flags", c.c_uint32),
                ("channel_count", c.c_uint32), ("port_type", c.c_char_p), ("in_place_pair", c.c_uint32)]


class NotePortInfo(c.Structure):
    _fields_ = [("id", c.c_uint32), ("supported_dialects", c.c_uint32), ("preferred_dialect", c.c_uint32),
                ("name", c.c_char * 256)]


class WindowHandle(c.Union):
    _fields_ = [("cocoa", c.c_void_p), ("x11", c.c_ulong), ("win32", c.c_void_p), ("ptr", c.c_void_p)]


class Window(c.Structure):
    _anonymous_ = ("handle",)
    _fields_ = [("api", c.c_char_p), ("handle", WindowHandle)]


class Gui(c.Structure):
    _fields_ = [(n, fn) for n in (
        "is_api_supported", "get_preferred_api", "create", "destroy", "set_scale", "get_size", "can_resize",
        "get_resize_hints", "adjust_size", "set_size", "set_parent", "set_transient", "suggest_title", "show",
        "hide")]


class HostGui(c.Structure):
    _fields_ = [(n, fn) for n in ("resize_hints_changed", "request_resize", "request_show", "request_hide",
                                  "closed")]


class Params(c.Structure):
    _fields_ = [(n, fn) for n in ("count", "get_info", "get_value", "value_to_text", "text_to_value", "flush")]


PRINTED = [
    ("entry", Entry, ["init", "get_factory"]),
    ("descriptor", Descriptor, ["id", "version", "features"]),
    ("factory", Factory, []),
    ("host", Host, ["host_data", "get_extension", "request_callback"]),
    ("plugin", Plugin, ["activate", "process", "on_main_thread"]),
    ("process", Process, ["frames_count", "transport", "audio_inputs_count", "audio_outputs_count",
                          "in_events", "out_events"]),
    ("audio_buffer", AudioBuffer, ["channel_count", "latency", "constant_mask"]),
    ("event_header", EventHeader, ["space_id", "type", "flags"]),
    ("note", Note, ["note_id", "channel", "key", "velocity"]),
    ("param_value", ParamValue, ["param_id", "cookie", "note_id", "key", "value"]),
    ("midi", Midi, ["port_index", "data"]),
    ("input_events", InputEvents, []),
    ("output_events", OutputEvents, []),
    ("param_info", ParamInfo, ["flags", "cookie", "name", "module", "min_value", "max_value", "default_value"]),
    ("audio_port_info", AudioPortInfo, ["name", "flags", "channel_count", "port_type", "in_place_pair"]),
    ("note_port_info", NotePortInfo, []),
    ("window", Window, ["x11"]),
    ("gui", Gui, ["create", "set_parent", "show", "hide"]),
    ("host_gui", HostGui, []),
    ("params", Params, ["flush"]),
]

for name, structure, fields in PRINTED:
    print(name, c.sizeof(structure))
    for field in fields:
        print("%s.%s %d" % (name, field, getattr(structure, field).offset))
