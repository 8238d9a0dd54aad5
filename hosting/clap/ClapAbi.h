/* The CLAP 1.2 C interface as HALVERIN's host and its test modules use it: the module entry,
   the plug-in factory, the host and plug-in structures, events, processing and streams.
   Written for this project from the public CLAP documentation; plain C that compiles as C99
   and as C++17. On Linux the calls use the platform's ordinary C calling convention. */
#ifndef HALVERIN_CLAP_ABI_H
#define HALVERIN_CLAP_ABI_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* Gives host and plug-in module a shared set of structures holding data and C function pointers,
   so that either side can call the other. Control runs from the entry's init to get_factory, on to
   create_plugin, then through the instance's init, activate, start_processing and process; the way
   down runs in reverse to destroy and deinit. Implementations find their own object again through
   plugin_data, host_data or ctx. Audio and events for one block travel together in clap_process_t.
   Field order and types are the contract with separately built modules, which the x86-64 checks at
   the end guard. */
extern "C"
{
#endif

    /* ---- version ---- */

    typedef struct clap_version
    {
        uint32_t major;
        uint32_t minor;
        uint32_t revision;
    } clap_version_t;

#define CLAP_VERSION_MAJOR 1
#define CLAP_VERSION_MINOR 2
#define CLAP_VERSION_REVISION 10
/* Expands to { 1, 2, 10 }, in the order major, minor, revision, to initialise the clap_version
   member of an entry, descriptor or host. */
#define CLAP_VERSION_INIT                                                                                              \
    {                                                                                                                  \
        CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION                                                  \
    }

/* A module or descriptor of major version 0 was made for a draft of the interface. */
#define CLAP_VERSION_IS_COMPATIBLE(v) ((v).major >= 1)

    typedef uint32_t clap_id;
/* The largest 32-bit value means no id, so 0 is an ordinary id and can't be tested for as none. */
#define CLAP_INVALID_ID UINT32_MAX

#define CLAP_NAME_SIZE 256
#define CLAP_PATH_SIZE 1024

    /* ---- module entry and factory ---- */

    typedef struct clap_plugin_entry
    {
        clap_version_t clap_version;
        bool (*init) (const char* plugin_path);
        void (*deinit) (void);
        /* Returns an untyped pointer because the id decides the type: CLAP_PLUGIN_FACTORY_ID
           stands for a clap_plugin_factory_t. Null means the module has no such factory. */
        const void* (*get_factory) (const char* factory_id);
    } clap_plugin_entry_t;

#define CLAP_PLUGIN_FACTORY_ID "clap.plugin-factory"

    typedef struct clap_plugin_descriptor
    {
        clap_version_t clap_version;
        const char* id;
        const char* name;
        const char* vendor;
        const char* url;
        const char* manual_url;
        const char* support_url;
        const char* version;
        const char* description;
        const char* const* features; /* ends with a null pointer */
    } clap_plugin_descriptor_t;

    /* Without these declarations C would limit the two struct names to the parameter list of
       create_plugin, where they would be types other than those defined below. */
    struct clap_host;
    struct clap_plugin;

    typedef struct clap_plugin_factory
    {
        uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
        const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory,
                                                                  uint32_t index);
        /* Finds the plug-in by descriptor id, not by index, and gives null on failure. The new
           instance may not be used before its init has returned true, and the host structure has
           to outlive it. */
        const struct clap_plugin* (*create_plugin) (const struct clap_plugin_factory* factory,
                                                    const struct clap_host* host, const char* plugin_id);
    } clap_plugin_factory_t;

    /* ---- host ---- */

    typedef struct clap_host
    {
        clap_version_t clap_version;
        void* host_data;
        const char* name;
        const char* vendor;
        const char* url;
        const char* version;
        const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
        /* The three requests only ask and may come from any thread; the host acts later, on the
           right thread: a restart is a deactivate and activate, a callback ends in on_main_thread. */
        void (*request_restart) (const struct clap_host* host);
        void (*request_process) (const struct clap_host* host);
        void (*request_callback) (const struct clap_host* host);
    } clap_host_t;

    /* ---- events ---- */

    typedef struct clap_event_header
    {
        uint32_t size; /* the whole event's size, header included */
        /* Lists are sorted by this offset, which lies below the block's frames_count. */
        uint32_t time; /* sample offset in the block */
        /* A type number has meaning only within its space, so test space_id before casting by
           type: 5 is CLAP_EVENT_PARAM_VALUE only in space 0. */
        uint16_t space_id;
        uint16_t type;
        uint32_t flags;
    } clap_event_header_t;

#define CLAP_CORE_EVENT_SPACE_ID 0

    enum
    {
        CLAP_EVENT_IS_LIVE = 1 << 0,
        CLAP_EVENT_DONT_RECORD = 1 << 1
    };

    enum
    {
        CLAP_EVENT_NOTE_ON = 0,
        CLAP_EVENT_NOTE_OFF = 1,
        CLAP_EVENT_NOTE_CHOKE = 2,
        CLAP_EVENT_NOTE_END = 3,
        CLAP_EVENT_NOTE_EXPRESSION = 4,
        CLAP_EVENT_PARAM_VALUE = 5,
        CLAP_EVENT_PARAM_MOD = 6,
        CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
        CLAP_EVENT_PARAM_GESTURE_END = 8,
        CLAP_EVENT_TRANSPORT = 9,
        CLAP_EVENT_MIDI = 10,
        CLAP_EVENT_MIDI_SYSEX = 11,
        CLAP_EVENT_MIDI2 = 12
    };

    typedef struct clap_event_note
    {
        clap_event_header_t header;
        /* In note_id, port_index, channel and key, -1 matches anything, hence the signed types: a
           note-off with key 60 and note_id -1 ends the notes on key 60 whatever their id. */
        int32_t note_id;
        int16_t port_index;
        int16_t channel;
        int16_t key;
        double velocity;
    } clap_event_note_t;

    typedef struct clap_event_param_value
    {
        clap_event_header_t header;
        clap_id param_id;
        /* The pointer the plug-in gave in clap_param_info_t, handed back to spare it a lookup. It
           may be null, and then param_id alone names the parameter. */
        void* cookie;
        int32_t note_id;
        int16_t port_index;
        int16_t channel;
        int16_t key;
        double value;
    } clap_event_param_value_t;

    typedef struct clap_event_midi
    {
        clap_event_header_t header;
        uint16_t port_index;
        uint8_t data[3];
    } clap_event_midi_t;

    typedef struct clap_input_events
    {
        void* ctx;
        uint32_t (*size) (const struct clap_input_events* list);
        const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
    } clap_input_events_t;

    typedef struct clap_output_events
    {
        void* ctx;
        /* Takes a copy, so the event may sit on the caller's stack; false means that it wasn't
           taken. */
        bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
    } clap_output_events_t;

    /* ---- processing ---- */

    typedef struct clap_audio_buffer
    {
        float** data32;
        double** data64;
        uint32_t channel_count;
        uint32_t latency;
        /* Bit n says that channel n holds one value through the block: 3 marks both channels of a
           stereo port. The samples must still be filled in. */
        uint64_t constant_mask;
    } clap_audio_buffer_t;

    struct clap_event_transport;

    typedef struct clap_process
    {
        int64_t steady_time;
        uint32_t frames_count;
        /* Null when the host has no transport to report. */
        const struct clap_event_transport* transport;
        const clap_audio_buffer_t* audio_inputs;
        clap_audio_buffer_t* audio_outputs;
        /* Counts ports, not channels: a stereo main input with a stereo side chain gives 2 here
           and a channel_count of 2 in each buffer. */
        uint32_t audio_inputs_count;
        uint32_t audio_outputs_count;
        const clap_input_events_t* in_events;
        const clap_output_events_t* out_events;
    } clap_process_t;

    typedef int32_t clap_process_status;

    enum
    {
        CLAP_PROCESS_ERROR = 0,
        CLAP_PROCESS_CONTINUE = 1,
        CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
        CLAP_PROCESS_TAIL = 3,
        CLAP_PROCESS_SLEEP = 4
    };

    /* ---- plug-in ---- */

    typedef struct clap_plugin
    {
        const clap_plugin_descriptor_t* desc;
        void* plugin_data;
        bool (*init) (const struct clap_plugin* plugin);
        void (*destroy) (const struct clap_plugin* plugin);
        /* Runs on the main thread, where the plug-in may allocate; until deactivate, frames_count
           in process stays within the two limits. */
        bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                          uint32_t max_frames_count);
        void (*deactivate) (const struct clap_plugin* plugin);
        /* start_processing, process and stop_processing belong to the audio thread and run only
           between activate and deactivate. */
        bool (*start_processing) (const struct clap_plugin* plugin);
        void (*stop_processing) (const struct clap_plugin* plugin);
        void (*reset) (const struct clap_plugin* plugin);
        clap_process_status (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
        const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
        void (*on_main_thread) (const struct clap_plugin* plugin);
    } clap_plugin_t;

    /* ---- streams ---- */

    typedef struct clap_istream
    {
        void* ctx;
        /* bytes read, 0 at the end, -1 on error */
        int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size);
    } clap_istream_t;

    typedef struct clap_ostream
    {
        void* ctx;
        /* bytes written, -1 on error */
        int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);
    } clap_ostream_t;

    /* ---- layout on x86-64 ---- */

#if defined(__x86_64__) || defined(_M_X64)
#if defined(__cplusplus)
#define HALVERIN_CLAP_LAYOUT(condition, name) static_assert (condition, #name)
#else
/* C99 has no static assertion: an array of negative size stops the build. */
#define HALVERIN_CLAP_LAYOUT(condition, name) typedef char halverin_clap_layout_##name[(condition) ? 1 : -1]
#endif

    /* The version takes 12 bytes, 4 bytes of padding bring the first pointer to 16, and three
       pointers of 8 bytes make 40. */
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_entry_t) == 40, entry_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_entry_t, get_factory) == 32, entry_get_factory);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_descriptor_t) == 88, descriptor_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_descriptor_t, id) == 16, descriptor_id);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_descriptor_t, features) == 80, descriptor_features);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_factory_t) == 24, factory_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_host_t) == 88, host_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_host_t, host_data) == 16, host_data);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_host_t, get_extension) == 56, host_get_extension);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_host_t, request_callback) == 80, host_request_callback);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_plugin_t) == 96, plugin_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_t, process) == 72, plugin_process);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_plugin_t, on_main_thread) == 88, plugin_on_main_thread);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_process_t) == 64, process_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_process_t, transport) == 16, process_transport);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_process_t, audio_inputs_count) == 40, process_inputs_count);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_process_t, out_events) == 56, process_out_events);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_audio_buffer_t) == 32, audio_buffer_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_audio_buffer_t, constant_mask) == 24, audio_buffer_constant_mask);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_event_header_t) == 16, event_header_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_header_t, type) == 10, event_header_type);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_event_note_t) == 40, note_size);
    /* note_id starts at 16, port_index at 20, channel at 22 and key at 24; padding to the next
       multiple of 8 puts velocity at 32. */
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_note_t, key) == 24, note_key);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_note_t, velocity) == 32, note_velocity);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_event_param_value_t) == 56, param_value_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_param_value_t, cookie) == 24, param_value_cookie);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_param_value_t, value) == 48, param_value_value);
    /* data ends at 21, and the alignment of the header's 32-bit fields rounds the size up to 24. */
    HALVERIN_CLAP_LAYOUT (sizeof (clap_event_midi_t) == 24, midi_size);
    HALVERIN_CLAP_LAYOUT (offsetof (clap_event_midi_t, data) == 18, midi_data);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_input_events_t) == 24, input_events_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_output_events_t) == 16, output_events_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_istream_t) == 16, istream_size);
    HALVERIN_CLAP_LAYOUT (sizeof (clap_ostream_t) == 16, ostream_size);
#endif

#ifdef __cplusplus
}
#endif

#endif
