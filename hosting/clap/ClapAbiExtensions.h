/* The CLAP 1.2 extensions HALVERIN's host offers and asks for: log, thread check, parameters,
   state, latency, tail, audio ports, note ports and the plug-in window. Written for this
   project from the public CLAP documentation; plain C (C99 and C++17). */
#ifndef HALVERIN_CLAP_ABI_EXTENSIONS_H
#define HALVERIN_CLAP_ABI_EXTENSIONS_H

#include "hosting/clap/ClapAbi.h"

#ifdef __cplusplus
/* Adds the tables that host and plug-in fetch from each other by string id through get_extension.
   The id decides the type the pointer is cast to, and null means that the other side lacks the
   extension. The host calls the clap_plugin_ tables and the plug-in calls the clap_host_ ones; one
   id, such as CLAP_EXT_PARAMS, serves both halves. In several of them the plug-in reports a change
   through the host's half, after which the host reads the new data through the plug-in's half. Log
   and thread check have a host half only. */
extern "C"
{
#endif

    /* ---- log ---- */

#define CLAP_EXT_LOG "clap.log"

    typedef int32_t clap_log_severity;

    enum
    {
        CLAP_LOG_DEBUG = 0,
        CLAP_LOG_INFO = 1,
        CLAP_LOG_WARNING = 2,
        CLAP_LOG_ERROR = 3,
        CLAP_LOG_FATAL = 4,
        CLAP_LOG_HOST_MISBEHAVING = 5,
        CLAP_LOG_PLUGIN_MISBEHAVING = 6
    };

    typedef struct clap_host_log
    {
        void (*log) (const clap_host_t* host, clap_log_severity severity, const char* message);
    } clap_host_log_t;

    /* ---- thread check ---- */

#define CLAP_EXT_THREAD_CHECK "clap.thread-check"

    typedef struct clap_host_thread_check
    {
        /* Not the opposite of is_audio_thread: on a worker thread both give false. */
        bool (*is_main_thread) (const clap_host_t* host);
        bool (*is_audio_thread) (const clap_host_t* host);
    } clap_host_thread_check_t;

    /* ---- parameters ---- */

#define CLAP_EXT_PARAMS "clap.params"

    /* Bits that combine in the flags of clap_param_info_t: a stepped parameter that can be
       automated has 1 + 32 = 33. The bits per note id, key, channel or port extend the plain
       automatable or modulatable bit. */
    enum
    {
        CLAP_PARAM_IS_STEPPED = 1 << 0,
        CLAP_PARAM_IS_PERIODIC = 1 << 1,
        CLAP_PARAM_IS_HIDDEN = 1 << 2,
        CLAP_PARAM_IS_READONLY = 1 << 3,
        CLAP_PARAM_IS_BYPASS = 1 << 4,
        CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
        CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,
        CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,
        CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,
        CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,
        CLAP_PARAM_IS_MODULATABLE = 1 << 10,
        CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,
        CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,
        CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,
        CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,
        CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
        CLAP_PARAM_IS_ENUM = 1 << 16
    };
    typedef uint32_t clap_param_info_flags;

    typedef struct clap_param_info
    {
        /* Stays the same for a parameter across sessions, since saved automation refers to it; the
           index given to get_info may change. */
        clap_id id;
        clap_param_info_flags flags;
        void* cookie;
        char name[CLAP_NAME_SIZE];   /* may fill the array without a terminating zero */
        char module[CLAP_PATH_SIZE]; /* likewise */
        double min_value;
        double max_value;
        double default_value;
    } clap_param_info_t;

    typedef struct clap_plugin_params
    {
        uint32_t (*count) (const clap_plugin_t* plugin);
        /* Takes an index from 0 to count - 1, while get_value and the two text calls use the id
           that this call fills in. */
        bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
        bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
        bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                               uint32_t out_buffer_capacity);
        bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                               double* out_value);
        /* Carries parameter events in both directions when no process call is there to do it, and
           must not run at the same time as process. */
        void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
    } clap_plugin_params_t;

    enum
    {
        CLAP_PARAM_RESCAN_VALUES = 1 << 0,
        CLAP_PARAM_RESCAN_TEXT = 1 << 1,
        CLAP_PARAM_RESCAN_INFO = 1 << 2,
        /* A bit of its own, not the sum of the other three, which would be 7. It stands for
           changes as deep as added or removed parameters and needs the plug-in deactivated. */
        CLAP_PARAM_RESCAN_ALL = 1 << 3
    };
    typedef uint32_t clap_param_rescan_flags;
    typedef uint32_t clap_param_clear_flags;

    typedef struct clap_host_params
    {
        void (*rescan) (const clap_host_t* host, clap_param_rescan_flags flags);
        void (*clear) (const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);
        void (*request_flush) (const clap_host_t* host);
    } clap_host_params_t;

    /* ---- state ---- */

#define CLAP_EXT_STATE "clap.state"

    typedef struct clap_plugin_state
    {
        /* A stream's write may take fewer bytes than asked, so the plug-in goes on from the count
           returned: after 400 of 1000, it writes the other 600. */
        bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
        bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
    } clap_plugin_state_t;

    typedef struct clap_host_state
    {
        void (*mark_dirty) (const clap_host_t* host);
    } clap_host_state_t;

    /* ---- latency and tail ---- */

#define CLAP_EXT_LATENCY "clap.latency"
#define CLAP_EXT_TAIL "clap.tail"

    typedef struct clap_plugin_latency
    {
        /* In samples, and fixed while the plug-in is active: for a new latency the plug-in asks
           for a restart and calls changed during activate. */
        uint32_t (*get) (const clap_plugin_t* plugin);
    } clap_plugin_latency_t;

    typedef struct clap_host_latency
    {
        void (*changed) (const clap_host_t* host);
    } clap_host_latency_t;

    typedef struct clap_plugin_tail
    {
        /* Counted in samples. Compare it unsigned, because a cast to int32_t would turn an endless
           tail of UINT32_MAX into -1. */
        uint32_t (*get) (const clap_plugin_t* plugin); /* INT32_MAX or more: endless */
    } clap_plugin_tail_t;

    typedef struct clap_host_tail
    {
        void (*changed) (const clap_host_t* host);
    } clap_host_tail_t;

    /* ---- audio ports ---- */

#define CLAP_EXT_AUDIO_PORTS "clap.audio-ports"
#define CLAP_PORT_MONO "mono"
#define CLAP_PORT_STEREO "stereo"

    enum
    {
        /* At most one port in each direction has this bit, and it has index 0. */
        CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
        CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
        CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
        CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3
    };

    typedef struct clap_audio_port_info
    {
        clap_id id;
        char name[CLAP_NAME_SIZE]; /* may fill the array without a terminating zero */
        uint32_t flags;
        uint32_t channel_count;
        const char* port_type;
        /* The id of a port in the other direction that may share this one's buffer, or
           CLAP_INVALID_ID when in-place processing isn't offered. */
        clap_id in_place_pair;
    } clap_audio_port_info_t;

    typedef struct clap_plugin_audio_ports
    {
        uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
        bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
    } clap_plugin_audio_ports_t;

    typedef struct clap_host_audio_ports
    {
        bool (*is_rescan_flag_supported) (const clap_host_t* host, uint32_t flag);
        void (*rescan) (const clap_host_t* host, uint32_t flags);
    } clap_host_audio_ports_t;

    /* ---- note ports ---- */

#define CLAP_EXT_NOTE_PORTS "clap.note-ports"

    enum
    {
        CLAP_NOTE_DIALECT_CLAP = 1 << 0,
        CLAP_NOTE_DIALECT_MIDI = 1 << 1,
        CLAP_NOTE_DIALECT_MIDI_MPE = 1 << 2,
        CLAP_NOTE_DIALECT_MIDI2 = 1 << 3
    };

    typedef struct clap_note_port_info
    {
        clap_id id;
        /* A set of dialect bits, of which preferred_dialect is one: CLAP and MIDI together give 3,
           with 1 or 2 preferred. */
        uint32_t supported_dialects;
        uint32_t preferred_dialect;
        char name[CLAP_NAME_SIZE];
    } clap_note_port_info_t;

    typedef struct clap_plugin_note_ports
    {
        uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
        bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info);
    } clap_plugin_note_ports_t;

    typedef struct clap_host_note_ports
    {
        uint32_t (*supported_dialects) (const clap_host_t* host);
        void (*rescan) (const clap_host_t* host, uint32_t flags);
    } clap_host_note_ports_t;

    /* ---- the plug-in's window ---- */

#define CLAP_EXT_GUI "clap.gui"
#define CLAP_WINDOW_API_WIN32 "win32"
#define CLAP_WINDOW_API_COCOA "cocoa"
#define CLAP_WINDOW_API_X11 "x11"
#define CLAP_WINDOW_API_WAYLAND "wayland"

    typedef struct clap_window
    {
        /* Says which union member holds the handle, so read it first, comparing the text and not
           the address. */
        const char* api;
        union
        {
            void* cocoa;
            unsigned long x11;
            void* win32;
            void* ptr;
        };
    } clap_window_t;

    typedef struct clap_gui_resize_hints
    {
        bool can_resize_horizontally;
        bool can_resize_vertically;
        bool preserve_aspect_ratio;
        /* The two ratio numbers count only when preserve_aspect_ratio is true: 16 and 9 keep a
           width of 1600 at a height of 900. */
        uint32_t aspect_ratio_width;
        uint32_t aspect_ratio_height;
    } clap_gui_resize_hints_t;

    typedef struct clap_plugin_gui
    {
        bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
        bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
        /* Comes before scaling, sizing and placing: set_parent is for an embedded window,
           set_transient for a floating one, and show follows. */
        bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
        void (*destroy) (const clap_plugin_t* plugin);
        bool (*set_scale) (const clap_plugin_t* plugin, double scale);
        bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*can_resize) (const clap_plugin_t* plugin);
        bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
        /* Changes the two numbers to a size the plug-in can take and leaves the window alone;
           set_size then applies it. */
        bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
        bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
        bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
        bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
        void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
        bool (*show) (const clap_plugin_t* plugin);
        bool (*hide) (const clap_plugin_t* plugin);
    } clap_plugin_gui_t;

    typedef struct clap_host_gui
    {
        void (*resize_hints_changed) (const clap_host_t* host);
        bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
        bool (*request_show) (const clap_host_t* host);
        bool (*request_hide) (const clap_host_t* host);
        /* When was_destroyed is true, the host still has to call the plug-in's destroy to
           acknowledge it. */
        void (*closed) (const clap_host_t* host, bool was_destroyed);
    } clap_host_gui_t;

    /* ---- layout on x86-64 ---- */

#if defined(__x86_64__) || defined(_M_X64)
    HALVERIN_CLAP_LAYOUT (sizeof (clap_param_info_t) == 1320, param_info_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_param_info_t, cookie) == 8, param_info_cookie);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_param_info_t, name) == 16, param_info_name);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_param_info_t, module) == 272, param_info_module);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_param_info_t, min_value) == 1296, param_info_min);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_param_info_t, default_value) == 1312, param_info_default);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_params_t) == 48, plugin_params_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_audio_port_info_t) == 288, audio_port_info_size);
    /* id takes 4 bytes and name 256, hence 260; with channel_count the fields end at 268, and the
       pointer moves up to 272. */
    HALVERIN_CLAP_LAYOUT (offsetof (clap_audio_port_info_t, flags) == 260, audio_port_info_flags);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_audio_port_info_t, port_type) == 272, audio_port_info_type);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_audio_port_info_t, in_place_pair) == 280, audio_port_info_pair);
    /* No member needs more than 4-byte alignment, so 12 + 256 = 268 stays without padding. */
    HALVERIN_CLAP_LAYOUT (sizeof (clap_note_port_info_t) == 268, note_port_info_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_window_t) == 16, window_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_window_t, x11) == 8, window_handle);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_gui_t) == 120, plugin_gui_size);
    /* Ten pointers of 8 bytes precede set_parent; an entry put in before it would send the host's
       later calls to the wrong functions. */
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_gui_t, set_parent) == 80, plugin_gui_set_parent);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_gui_t, hide) == 112, plugin_gui_hide);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_host_gui_t) == 40, host_gui_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_host_params_t) == 24, host_params_size);
#endif

#ifdef __cplusplus
}
#endif

#endif
