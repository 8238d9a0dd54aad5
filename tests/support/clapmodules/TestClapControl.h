/* The test CLAP modules' control: what a test asks a module to do wrong, and what the module saw
   of its host. Each module file has its own copy, reached with dlsym of "halverin_clap_test" and
   "halverin_clap_test_act". Plain C. The audio thread writes some fields: a test reads them only
   after that thread was joined. */
#ifndef HALVERIN_TEST_CLAP_CONTROL_H
#define HALVERIN_TEST_CLAP_CONTROL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HALVERIN_TEST_CLAP_EVENTS_KEPT 1100

typedef struct halverin_test_clap_event
{
    uint16_t type;
    uint32_t time;
    uint32_t flags;
    int32_t key;     /* notes */
    int32_t channel; /* notes */
    double value;    /* velocity of a note, value of a parameter */
    uint32_t param_id;
    uint8_t midi[3];
} halverin_test_clap_event;

typedef struct halverin_test_clap
{
    /* asked by the test, before the step they act in */
    int request_callback_in_init;
    int request_restart_in_init;
    int request_resize_in_init;
    int restart_in_next_process;
    int warn_in_process;
    int rescan_in_process;    /* each process asks for a rescan of the parameters' info */
    int process_error;
    int refuse_load;
    int endless_state;
    int param_output;         /* each process gives out gain = param_output_value */
    double param_output_value;
    int midi_output;          /* each process gives out one MIDI event with these bytes */
    uint8_t midi_output_bytes[3];
    int no_audio_ports;
    int no_state;
    uint32_t tail_samples;
    uint32_t latency_samples;
    int fail_activate;
    int fail_start_processing;
    int long_names;           /* parameter 9's name and value text fill their arrays */
    int gui_create_fails;
    int gui_can_resize;
    /* run inside the plug-in's deactivate, as a plug-in's own message loop runs posted calls */
    void (*in_deactivate) (void* context);
    void* in_deactivate_context;
    /* run inside the plug-in's activate, the same way */
    void (*in_activate) (void* context);
    void* in_activate_context;
    /* run inside the plug-in's on_main_thread, the same way */
    void (*in_on_main_thread) (void* context);
    void* in_on_main_thread_context;
    /* run inside the plug-in's gui destroy, the same way */
    void (*in_gui_destroy) (void* context);
    void* in_gui_destroy_context;
    /* run inside the plug-in's gui show, the same way */
    void (*in_gui_show) (void* context);
    void* in_gui_show_context;
    /* run inside the plug-in's parameter flush, the same way */
    void (*in_flush) (void* context);
    void* in_flush_context;
    /* run inside the plug-in's state load or save, the same way */
    void (*in_load) (void* context);
    void* in_load_context;
    void (*in_save) (void* context);
    void* in_save_context;
    /* run inside the plug-in's gui adjust_size, the same way */
    void (*in_gui_adjust_size) (void* context);
    void* in_gui_adjust_size_context;
    /* run inside the plug-in's gui can_resize, the same way */
    void (*in_gui_can_resize) (void* context);
    void* in_gui_can_resize_context;
    /* run inside the plug-in's parameter get_value, the same way */
    void (*in_get_value) (void* context);
    void* in_get_value_context;
    /* run inside the plug-in's latency get, the same way */
    void (*in_latency_get) (void* context);
    void* in_latency_get_context;

    /* seen by the module */
    int inits, deinits;
    int plugin_inits, destroys;
    int destroys_inside_own_call; /* destroyed while its deactivate or on_main_thread ran */
    int activations, deactivations;
    int activating;               /* an activate is running */
    int deactivating;             /* a deactivate is running the test's code */
    int activations_out_of_turn;  /* activate while active, or inside another activate or a deactivate */
    int start_processings, stop_processings;
    int process_calls;
    double activated_rate;
    uint32_t activated_max_frames;
    int on_main_thread_calls;
    int main_thread_in_stop, audio_thread_in_stop;
    int request_resize_in_init_answer;
    uint32_t audio_inputs_count, audio_outputs_count;
    uint32_t events_seen;
    halverin_test_clap_event events[HALVERIN_TEST_CLAP_EVENTS_KEPT];
    int flush_calls;
    int get_value_calls;
    int flushes_out_of_turn;  /* a flush inside another flush */
    int loads, saves;
    double gain, bypass, mode;

    unsigned long gui_window, gui_parent;
    int gui_creates, gui_shows, gui_hides, gui_destroys, gui_x_errors;
    double gui_scale;
    int gui_set_size_calls;
    int gui_adjust_size_calls;
    uint32_t gui_set_width, gui_set_height;
    int gui_request_resize_answer;
} halverin_test_clap;

/* What halverin_clap_test_act does, on the calling thread, with the last plug-in made. */
enum
{
    HALVERIN_TEST_CLAP_WARN = 1,          /* logs a warning and a debug line */
    HALVERIN_TEST_CLAP_REQUEST_RESTART = 2,
    HALVERIN_TEST_CLAP_REQUEST_CALLBACK = 3,
    HALVERIN_TEST_CLAP_RESCAN_INFO = 4,
    HALVERIN_TEST_CLAP_REQUEST_RESIZE = 5, /* to width and height */
    HALVERIN_TEST_CLAP_LATENCY_CHANGED = 6,
    HALVERIN_TEST_CLAP_REQUEST_FLUSH = 7,
    HALVERIN_TEST_CLAP_SET_GAIN = 8        /* the plug-in's own gain becomes width / 1000 */
};

typedef halverin_test_clap* (*halverin_clap_test_function) (void);
typedef void (*halverin_clap_test_act_function) (int action, uint32_t width, uint32_t height);

#ifdef __cplusplus
}
#endif

#endif
