/* Prints the size and field offsets of the CLAP structures as the project's declarations lay them
   out, one "name value" line each; a script checks them against structures written again from
   the interface's documentation. */
#include "hosting/clap/ClapAbiExtensions.h"

#include <stdio.h>

/* The printed name is given apart from the type, so SIZE (clap_host_t, "host") prints "host" and
   then the number. sizeof yields a size_t, which is what %zu expects. */
#define SIZE(type, name) printf ("%s %zu\n", name, sizeof (type))
/* #field turns the member's own name into text, so FIELD (clap_host_t, host_data, "host") prints a
   line that starts with "host.host_data". A member renamed in the declarations stops the build
   here. */
#define FIELD(type, field, name) printf ("%s.%s %zu\n", name, #field, offsetof (type, field))

/* The exit code is 0 whatever the numbers are; judging them is left to the reader of the output. */
int main (void)
{
    /* The version's three 32-bit numbers take 12 bytes, so with 8-byte pointers init lies at 16,
       after 4 bytes of padding. */
    SIZE (clap_plugin_entry_t, "entry");
    FIELD (clap_plugin_entry_t, init, "entry");
    FIELD (clap_plugin_entry_t, get_factory, "entry");
    SIZE (clap_plugin_descriptor_t, "descriptor");
    FIELD (clap_plugin_descriptor_t, id, "descriptor");
    FIELD (clap_plugin_descriptor_t, version, "descriptor");
    FIELD (clap_plugin_descriptor_t, features, "descriptor");
    /* A table of function pointers alone: its size shows a missing entry, but not two entries that
       changed places. */
    SIZE (clap_plugin_factory_t, "factory");
    SIZE (clap_host_t, "host");
    FIELD (clap_host_t, host_data, "host");
    FIELD (clap_host_t, get_extension, "host");
    FIELD (clap_host_t, request_callback, "host");
    SIZE (clap_plugin_t, "plugin");
    FIELD (clap_plugin_t, activate, "plugin");
    FIELD (clap_plugin_t, process, "plugin");
    FIELD (clap_plugin_t, on_main_thread, "plugin");
    SIZE (clap_process_t, "process");
    FIELD (clap_process_t, frames_count, "process");
    FIELD (clap_process_t, transport, "process");
    FIELD (clap_process_t, audio_inputs_count, "process");
    FIELD (clap_process_t, audio_outputs_count, "process");
    FIELD (clap_process_t, in_events, "process");
    FIELD (clap_process_t, out_events, "process");
    /* The 64-bit constant_mask comes after two 32-bit numbers, so a wrong width in either of them
       shows in its offset. */
    SIZE (clap_audio_buffer_t, "audio_buffer");
    FIELD (clap_audio_buffer_t, channel_count, "audio_buffer");
    FIELD (clap_audio_buffer_t, latency, "audio_buffer");
    FIELD (clap_audio_buffer_t, constant_mask, "audio_buffer");
    /* Event structures begin with this header, so an error here would move the fields of each
       event below. */
    SIZE (clap_event_header_t, "event_header");
    FIELD (clap_event_header_t, space_id, "event_header");
    FIELD (clap_event_header_t, type, "event_header");
    FIELD (clap_event_header_t, flags, "event_header");
    SIZE (clap_event_note_t, "note");
    FIELD (clap_event_note_t, note_id, "note");
    FIELD (clap_event_note_t, channel, "note");
    FIELD (clap_event_note_t, key, "note");
    FIELD (clap_event_note_t, velocity, "note");
    /* With 8-byte pointers, param_id at 16 is followed by 4 bytes of padding, and cookie lies at
       24. */
    SIZE (clap_event_param_value_t, "param_value");
    FIELD (clap_event_param_value_t, param_id, "param_value");
    FIELD (clap_event_param_value_t, cookie, "param_value");
    FIELD (clap_event_param_value_t, note_id, "param_value");
    FIELD (clap_event_param_value_t, key, "param_value");
    FIELD (clap_event_param_value_t, value, "param_value");
    SIZE (clap_event_midi_t, "midi");
    FIELD (clap_event_midi_t, port_index, "midi");
    FIELD (clap_event_midi_t, data, "midi");
    SIZE (clap_input_events_t, "input_events");
    SIZE (clap_output_events_t, "output_events");
    /* name and module are arrays inside the structure: the offset of module depends on the length
       of name, and that of min_value on both. */
    SIZE (clap_param_info_t, "param_info");
    FIELD (clap_param_info_t, flags, "param_info");
    FIELD (clap_param_info_t, cookie, "param_info");
    FIELD (clap_param_info_t, name, "param_info");
    FIELD (clap_param_info_t, module, "param_info");
    FIELD (clap_param_info_t, min_value, "param_info");
    FIELD (clap_param_info_t, max_value, "param_info");
    FIELD (clap_param_info_t, default_value, "param_info");
    SIZE (clap_audio_port_info_t, "audio_port_info");
    FIELD (clap_audio_port_info_t, name, "audio_port_info");
    FIELD (clap_audio_port_info_t, flags, "audio_port_info");
    FIELD (clap_audio_port_info_t, channel_count, "audio_port_info");
    FIELD (clap_audio_port_info_t, port_type, "audio_port_info");
    FIELD (clap_audio_port_info_t, in_place_pair, "audio_port_info");
    SIZE (clap_note_port_info_t, "note_port_info");
    /* x11 is a member of a union placed after the api pointer. */
    SIZE (clap_window_t, "window");
    FIELD (clap_window_t, x11, "window");
    /* The fields picked lie at different depths of the table, so an entry added or lost before one
       of them shows in its offset. */
    SIZE (clap_plugin_gui_t, "gui");
    FIELD (clap_plugin_gui_t, create, "gui");
    FIELD (clap_plugin_gui_t, set_parent, "gui");
    FIELD (clap_plugin_gui_t, show, "gui");
    FIELD (clap_plugin_gui_t, hide, "gui");
    SIZE (clap_host_gui_t, "host_gui");
    SIZE (clap_plugin_params_t, "params");
    FIELD (clap_plugin_params_t, flush, "params");
    return 0;
}
