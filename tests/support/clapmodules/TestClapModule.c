/* The test CLAP modules: a stereo gain with state, parameters, ports and an X11 window, which a
   test makes misbehave through its control; and, by compile definition, modules that crash in
   init, have no entry, are of major version 0, fail init, offer no factory or an empty one, or
   offer bad descriptors. Built as C99 against the host's own declarations. */
#include "hosting/clap/ClapAbiExtensions.h"
#include "tests/support/clapmodules/TestClapControl.h"

#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Tests and hosts find these symbols by name at run time, so they have to stay visible even in a
   build that hides symbols by default. */
#define EXPORTED __attribute__ ((visibility ("default")))
/* Each variant leaves some of the common parts unused. */
#define MAYBE_UNUSED __attribute__ ((unused))

/* One control serves the whole module file: two plug-ins made from it share the same gain and add
   to the same counters. Static storage starts it at zero, so no misbehaviour is asked for and no
   callback is set. Destroying a plug-in doesn't reset it. */
static halverin_test_clap control;

/* Gives the address, not a copy, so what a test writes takes effect at the plug-in's next look at
   it. The pointer is good for as long as the module stays loaded. */
EXPORTED halverin_test_clap* halverin_clap_test (void)
{
    return &control;
}

/* An id is not an index: paramsGetInfo gives id 7 at index 2 and id 3 at index 3, so a host that
   mixes the two asks for the wrong parameter. */
enum
{
    gainId = 0,
    bypassId = 1,
    fixedId = 3,
    modeId = 7,
    longNameId = 9
};

/* One instance, allocated by factoryCreate and freed by pluginDestroy. The host holds a pointer to
   the embedded plugin member, whose plugin_data leads back to the whole structure. The extension
   pointers are NULL until pluginInit has run, and stay NULL for what the host doesn't offer, so
   they are tested before use. */
typedef struct test_plugin
{
    clap_plugin_t plugin;
    const clap_host_t* host;
    const clap_host_log_t* log;
    const clap_host_thread_check_t* threads;
    const clap_host_params_t* params;
    const clap_host_gui_t* gui;
    const clap_host_latency_t* latency;
    Display* display;
    Window window;
    uint32_t width, height;
    int active;
} test_plugin;

/* The target of halverin_clap_test_act. Destroying the newest plug-in sets it to NULL, even if an
   older one still lives; destroying an older one leaves it alone. */
static test_plugin* lastPlugin = NULL;

/* How many of the plug-in's own calls are running that run a test's code inside them. */
static int ownCallsRunning = 0;

/* Relies on factoryCreate having stored the instance in plugin_data. */
static test_plugin* self (const clap_plugin_t* plugin)
{
    return (test_plugin*)plugin->plugin_data;
}

/* A host without a get_extension function is treated like one that offers no extensions. */
static const void* hostExtension (const test_plugin* p, const char* id)
{
    return p->host->get_extension != NULL ? p->host->get_extension (p->host, id) : NULL;
}

/* ---- parameters ---- */

static uint32_t paramsCount (const clap_plugin_t* plugin)
{
    (void)plugin;
    /* The count alone hides the long-named parameter: paramsGetInfo answers index 4 whatever
       long_names says. */
    return control.long_names ? 5 : 4;
}

static bool paramsGetInfo (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info)
{
    (void)plugin;
    /* Clearing first supplies what the cases leave out: a minimum and default of 0, no flags and
       an empty module. Mode gets its range of 0 to 3 this way. */
    memset (info, 0, sizeof (*info));

    switch (index)
    {
    case 0:
        info->id = gainId;
        info->flags = CLAP_PARAM_IS_AUTOMATABLE;
        strcpy (info->name, "Gain");
        info->max_value = 1.0;
        info->default_value = 1.0;
        return true;
    case 1:
        info->id = bypassId;
        info->flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_AUTOMATABLE;
        strcpy (info->name, "Bypass");
        info->max_value = 1.0;
        return true;
    case 2:
        info->id = modeId;
        info->flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE;
        strcpy (info->name, "Mode");
        info->max_value = 3.0;
        return true;
    case 3:
        info->id = fixedId;
        strcpy (info->name, "Fixed");
        /* Minimum and maximum are equal, so a host that normalises by dividing by their difference
           would divide by zero. */
        info->min_value = 0.5;
        info->max_value = 0.5;
        info->default_value = 0.5;
        return true;
    case 4:
        info->id = longNameId;
        /* Both arrays are filled to their last byte with no terminating zero, so a reader has to
           stop at the array's size. */
        memset (info->name, 'n', sizeof (info->name));
        memset (info->module, 'm', sizeof (info->module));
        info->max_value = 1.0;
        return true;
    default:
        return false;
    }
}

/* Points into the shared control, so writing through the result changes the live value. The fixed
   and the long-named parameter have no storage and give NULL, as unknown ids do; callers have to
   check. */
static double* valueOf (clap_id id)
{
    switch (id)
    {
    case gainId:
        return &control.gain;
    case bypassId:
        return &control.bypass;
    case modeId:
        return &control.mode;
    default:
        return NULL;
    }
}

static bool paramsGetValue (const clap_plugin_t* plugin, clap_id id, double* value)
{
    (void)plugin;
    ++control.get_value_calls;

    /* The test's code runs before the value is looked up, so a value it changes here is the one
       the host receives. The call has already been counted by then. */
    if (control.in_get_value != NULL)
    {
        ++ownCallsRunning;
        control.in_get_value (control.in_get_value_context);
        --ownCallsRunning;
    }

    if (id == fixedId)
    {
        *value = 0.5;
        return true;
    }

    if (id == longNameId)
    {
        *value = 0.0;
        return true;
    }

    if (valueOf (id) == NULL)
        return false;

    *value = *valueOf (id);
    return true;
}

static bool paramsValueToText (const clap_plugin_t* plugin, clap_id id, double value, char* text, uint32_t capacity)
{
    (void)plugin;

    if (id == longNameId)
    {
        /* Fills the host's buffer completely and reports success without a terminating zero, to go
           with the unterminated name. */
        memset (text, 't', capacity);
        return true;
    }

    /* For the other parameters the buffer is left untouched, and the host needs a text of its own. */
    if (id != modeId)
        return false;

    /* The cast drops the fraction, so 2.9 becomes "Mode 2"; snprintf cuts the text to the capacity
       and terminates it. */
    snprintf (text, capacity, "Mode %d", (int)value);
    return true;
}

static bool paramsTextToValue (const clap_plugin_t* plugin, clap_id id, const char* text, double* value)
{
    (void)plugin;

    if (id != modeId || strncmp (text, "Mode ", 5) != 0)
        return false;

    *value = atof (text + 5);
    /* Skips the five characters of "Mode ", so "Mode 2" gives 2.0. atof gives 0 for text that
       isn't a number, and the result isn't held to the range of 0 to 3. */
    return true;
}

/* Shared by paramsFlush and pluginProcess. Applies parameter changes at once and in list order,
   whatever their time, so the last change to a parameter wins. Each call records from index 0
   again, so a test sees the latest list and not a history. */
static void takeEvents (const clap_input_events_t* in)
{
    const uint32_t count = in->size (in);
    /* The full count is stored even when the record is shorter: of 1200 events the first 1100 are
       kept, yet events_seen says 1200. Entries beyond a shorter list still hold older events. */
    control.events_seen = count;

    for (uint32_t i = 0; i < count; ++i)
    {
        const clap_event_header_t* header = in->get (in, i);
        halverin_test_clap_event* kept = i < HALVERIN_TEST_CLAP_EVENTS_KEPT ? &control.events[i] : NULL;

        if (kept != NULL)
        {
            /* Clears what an earlier event left in this slot, since each event type fills in just
               some of the fields. */
            memset (kept, 0, sizeof (*kept));
            kept->type = header->type;
            kept->time = header->time;
            kept->flags = header->flags;
        }

        if (header->type == CLAP_EVENT_PARAM_VALUE)
        {
            const clap_event_param_value_t* change = (const clap_event_param_value_t*)header;
            double* value = valueOf (change->param_id);

            /* Done whether or not the event is kept, so a change beyond the record's end still
               reaches the plug-in. */
            if (value != NULL)
                *value = change->value;

            if (kept != NULL)
            {
                kept->param_id = change->param_id;
                kept->value = change->value;
            }
        }
        else if ((header->type == CLAP_EVENT_NOTE_ON || header->type == CLAP_EVENT_NOTE_OFF) && kept != NULL)
        {
            const clap_event_note_t* note = (const clap_event_note_t*)header;
            kept->key = note->key;
            kept->channel = note->channel;
            kept->value = note->velocity;
        }
        else if (header->type == CLAP_EVENT_MIDI && kept != NULL)
        {
            memcpy (kept->midi, ((const clap_event_midi_t*)header)->data, 3);
        }
    }
}

static void paramsFlush (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out)
{
    (void)plugin;
    (void)out;
    /* Above zero while a test's code runs inside a flush, which is how a flush started from that
       code is recognised. It is static, so it covers the module's plug-ins together. */
    static int flushing = 0;

    if (flushing > 0)
        ++control.flushes_out_of_turn;

    ++control.flush_calls;
    /* Events are taken before the test's code runs, so that code already sees the new values. A
       nested flush replaces the recorded events. */
    takeEvents (in);

    if (control.in_flush != NULL)
    {
        /* in_flush stays set meanwhile, so a nested flush calls it again; the test's code has to
           end that recursion itself. */
        ++flushing;
        ++ownCallsRunning;
        control.in_flush (control.in_flush_context);
        --ownCallsRunning;
        --flushing;
    }
}

/* Filled by position, so the order has to follow the declaration of clap_plugin_params_t. */
static const clap_plugin_params_t paramsExtension = {paramsCount,       paramsGetInfo,     paramsGetValue,
                                                     paramsValueToText, paramsTextToValue, paramsFlush};

/* ---- state: a float block "FFBS", version 1, 4 values ---- */

static void putWord (unsigned char* at, uint32_t word)
{
    /* Lowest byte first whatever the machine's own order is: version 1 is stored as 01 00 00 00. */
    at[0] = (unsigned char)(word & 0xff);
    at[1] = (unsigned char)((word >> 8) & 0xff);
    at[2] = (unsigned char)((word >> 16) & 0xff);
    at[3] = (unsigned char)(word >> 24);
}

static uint32_t getWord (const unsigned char* at)
{
    /* Each byte is widened before it is shifted; a top byte of 128 or more, shifted by 24 as a
       signed int, would overflow. */
    return (uint32_t)at[0] | ((uint32_t)at[1] << 8) | ((uint32_t)at[2] << 16) | ((uint32_t)at[3] << 24);
}

static uint32_t floatWord (float value)
{
    uint32_t word;
    /* Copies the bits rather than converting the number: 0.5f becomes 0x3f000000. memcpy does this
       without breaking the aliasing rules a pointer cast would. */
    memcpy (&word, &value, 4);
    return word;
}

static float wordFloat (uint32_t word)
{
    float value;
    memcpy (&value, &word, 4);
    return value;
}

/* 64 MiB in one write, so a host's size limit is reached after few calls. As zeroed static data it
   needn't take up room in the module file. */
static unsigned char endlessChunk[64 * 1024 * 1024];

static bool stateSave (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    (void)plugin;
    ++control.saves;

    if (control.in_save != NULL)
    {
        ++ownCallsRunning;
        control.in_save (control.in_save_context);
        --ownCallsRunning;
    }

    if (control.endless_state)
    {
        /* Ends when the host refuses a write with a negative result; a host that accepts
           everything is kept here for good. */
        for (;;)
            if (stream->write (stream, endlessChunk, sizeof (endlessChunk)) < 0)
                return false;
    }

    /* Layout: 4 bytes of tag, the version at 4, the number of values at 8, then four floats from
       12 on, which makes 12 + 4 * 4 = 28 bytes. */
    unsigned char block[28];
    memcpy (block, "FFBS", 4);
    putWord (block + 4, 1);
    putWord (block + 8, 4);
    /* The control holds doubles but the state holds floats, so a gain of 0.1 comes back as the
       nearest float and not as exactly 0.1. */
    putWord (block + 12, floatWord ((float)control.gain));
    putWord (block + 16, floatWord ((float)control.bypass));
    putWord (block + 20, floatWord ((float)control.mode));
    /* The fixed parameter's value fills the fourth place; stateLoad asks for its presence but
       doesn't read it back. */
    putWord (block + 24, floatWord (0.5f));

    /* In pieces, as plug-ins often write. */
    return stream->write (stream, block, 12) == 12 && stream->write (stream, block + 12, 16) == 16;
}

static bool stateLoad (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    (void)plugin;
    ++control.loads;

    if (control.in_load != NULL)
    {
        ++ownCallsRunning;
        control.in_load (control.in_load_context);
        --ownCallsRunning;
    }

    unsigned char block[64];
    size_t size = 0;

    for (;;)
    {
        /* Asks for one byte at a time, so a 28-byte state takes 28 reads and one more that reports
           the end. Once the 64 bytes are full it asks for none, which keeps the read inside the
           block. */
        const int64_t got = stream->read (stream, block + size, size < sizeof (block) ? 1 : 0);

        if (got <= 0 || size >= sizeof (block))
            break;

        size += (size_t)got;
    }

    /* The size is checked first, so the words compared after it have really been read. A longer
       state is refused too, as the loop above reads past 28 bytes when there are more. */
    if (control.refuse_load || size != 28 || memcmp (block, "FFBS", 4) != 0 || getWord (block + 4) != 1 ||
        getWord (block + 8) != 4)
        return false;

    /* Values are stored after the checks have passed, so a refused state leaves the current ones
       as they were. They aren't checked against the parameters' ranges. */
    control.gain = wordFloat (getWord (block + 12));
    control.bypass = wordFloat (getWord (block + 16));
    control.mode = wordFloat (getWord (block + 20));
    return true;
}

static const clap_plugin_state_t stateExtension = {stateSave, stateLoad};

/* ---- latency, tail, ports ---- */

static uint32_t latencyGet (const clap_plugin_t* plugin)
{
    (void)plugin;

    if (control.in_latency_get != NULL)
    {
        ++ownCallsRunning;
        control.in_latency_get (control.in_latency_get_context);
        --ownCallsRunning;
    }

    /* Read after the test's code has run, so a latency it sets there is what the host gets. */
    return control.latency_samples;
}

static uint32_t tailGet (const clap_plugin_t* plugin)
{
    (void)plugin;
    return control.tail_samples;
}

static const clap_plugin_latency_t latencyExtension = {latencyGet};
static const clap_plugin_tail_t tailExtension = {tailGet};

static uint32_t audioPortsCount (const clap_plugin_t* plugin, bool isInput)
{
    (void)plugin;
    (void)isInput;
    return 1;
}

static bool audioPortsGet (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    (void)plugin;

    if (index != 0)
        return false;

    /* The input port has id 0 and the output id 1, and each names the other in in_place_pair,
       which lets a host use the same buffers for both. */
    info->id = isInput ? 0 : 1;
    /* The output port has an empty name, so a host that shows port names needs to cope with one. */
    strcpy (info->name, isInput ? "Main In" : "");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = isInput ? 1 : 0;
    return true;
}

static const clap_plugin_audio_ports_t audioPortsExtension = {audioPortsCount, audioPortsGet};

static uint32_t notePortsCount (const clap_plugin_t* plugin, bool isInput)
{
    (void)plugin;
    (void)isInput;
    return 1;
}

static bool notePortsGet (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_note_port_info_t* info)
{
    (void)plugin;

    if (index != 0)
        return false;

    info->id = isInput ? 0 : 1;
    /* Both dialects are accepted, with CLAP notes preferred; takeEvents records either kind. */
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    strcpy (info->name, "Notes");
    return true;
}

static const clap_plugin_note_ports_t notePortsExtension = {notePortsCount, notePortsGet};

/* ---- the window ---- */

static int xErrorsTrapped = 0;

/* Xlib's default handler ends the process on a protocol error; counting instead lets a test carry
   on and read gui_x_errors. Xlib ignores the returned value. */
static int trapXError (Display* display, XErrorEvent* event)
{
    (void)display;
    (void)event;
    ++xErrorsTrapped;
    return 0;
}

/* Runs the X calls with an error handler of its own and restores the host's after a sync. */
#define WITH_X_TRAP(display, calls)                                                                  \
    do                                                                                               \
    {                                                                                                \
        int (*former) (Display*, XErrorEvent*) = XSetErrorHandler (trapXError);                      \
        xErrorsTrapped = 0;                                                                          \
        calls;                                                                                       \
        XSync (display, False);                                                                      \
        control.gui_x_errors += xErrorsTrapped;                                                      \
        XSetErrorHandler (former);                                                                   \
    } while (0)

static bool guiIsApiSupported (const clap_plugin_t* plugin, const char* api, bool floating)
{
    (void)plugin;
    /* Embedded X11 windows are the one kind supported; a floating window is refused, as it is in
       guiCreate. */
    return !floating && strcmp (api, CLAP_WINDOW_API_X11) == 0;
}

static bool guiGetPreferredApi (const clap_plugin_t* plugin, const char** api, bool* floating)
{
    (void)plugin;
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

static bool guiCreate (const clap_plugin_t* plugin, const char* api, bool floating)
{
    test_plugin* p = self (plugin);

    if (control.gui_create_fails || floating || strcmp (api, CLAP_WINDOW_API_X11) != 0)
        return false;

    /* The window gets a connection of its own, separate from the host's. No window exists yet:
       guiSetParent makes it, since it needs the parent's id. */
    p->display = XOpenDisplay (NULL);

    if (p->display == NULL)
        return false;

    ++control.gui_creates;
    /* The first size, reported by guiGetSize and used by guiSetParent unless guiSetSize changes it
       in between. */
    p->width = 600;
    p->height = 300;
    return true;
}

static void guiDestroy (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.gui_destroys;

    /* Runs while the window and the connection still exist, and also when guiCreate never
       succeeded. */
    if (control.in_gui_destroy != NULL)
    {
        ++ownCallsRunning;
        control.in_gui_destroy (control.in_gui_destroy_context);
        --ownCallsRunning;
    }

    if (p->display == NULL)
        return;

    if (p->window != 0)
        WITH_X_TRAP (p->display, XDestroyWindow (p->display, p->window));

    /* The window has to be destroyed before its connection closes. Clearing both fields afterwards
       makes a second destroy skip the X calls and lets guiCreate start afresh. */
    XCloseDisplay (p->display);
    p->display = NULL;
    p->window = 0;
}

static bool guiSetScale (const clap_plugin_t* plugin, double scale)
{
    (void)plugin;
    control.gui_scale = scale;
    return true;
}

static bool guiGetSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    *width = self (plugin)->width;
    *height = self (plugin)->height;
    return true;
}

static bool guiCanResize (const clap_plugin_t* plugin)
{
    (void)plugin;

    if (control.in_gui_can_resize != NULL)
    {
        ++ownCallsRunning;
        control.in_gui_can_resize (control.in_gui_can_resize_context);
        --ownCallsRunning;
    }

    /* Read after the test's code, which may therefore change the answer. */
    return control.gui_can_resize != 0;
}

static bool guiGetResizeHints (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints)
{
    (void)plugin;
    (void)hints;
    return false;
}

static bool guiAdjustSize (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height)
{
    (void)plugin;
    (void)width;
    (void)height;
    /* Width and height aren't touched, so whatever size the host proposes is accepted as it
       stands. */
    ++control.gui_adjust_size_calls;

    if (control.in_gui_adjust_size != NULL)
    {
        ++ownCallsRunning;
        control.in_gui_adjust_size (control.in_gui_adjust_size_context);
        --ownCallsRunning;
    }

    return true;
}

static bool guiSetSize (const clap_plugin_t* plugin, uint32_t width, uint32_t height)
{
    test_plugin* p = self (plugin);
    ++control.gui_set_size_calls;
    control.gui_set_width = width;
    control.gui_set_height = height;
    /* Kept even when there is no window yet, so that guiSetParent creates it at this size. */
    p->width = width;
    p->height = height;

    /* X refuses a width or height of 0. Such an error is counted, but the call still returns true,
       so gui_x_errors is where a test finds it. */
    if (p->display != NULL && p->window != 0)
        WITH_X_TRAP (p->display, XResizeWindow (p->display, p->window, width, height));

    return true;
}

static bool guiSetParent (const clap_plugin_t* plugin, const clap_window_t* window)
{
    test_plugin* p = self (plugin);

    if (p->display == NULL || strcmp (window->api, CLAP_WINDOW_API_X11) != 0)
        return false;

    /* The window is created unmapped and stays invisible until guiShow. */
    WITH_X_TRAP (p->display, p->window = XCreateSimpleWindow (p->display, (Window)window->x11, 0, 0, p->width,
                                                              p->height, 0, 0, 0));
    control.gui_window = p->window;
    control.gui_parent = window->x11;
    /* XCreateSimpleWindow picks the id on the client's side and returns it even for a bad parent;
       the error comes with the sync inside the trap. That is why the error count is tested as well
       as the id. The count is a running total, so errors from earlier calls weigh in too. */
    return p->window != 0 && control.gui_x_errors == 0;
}

static bool guiSetTransient (const clap_plugin_t* plugin, const clap_window_t* window)
{
    (void)plugin;
    (void)window;
    return false;
}

static void guiSuggestTitle (const clap_plugin_t* plugin, const char* title)
{
    (void)plugin;
    (void)title;
}

static bool guiShow (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.gui_shows;

    /* The window is mapped and synced before the test's code runs, so that code finds it already
       shown. */
    if (p->display != NULL && p->window != 0)
        WITH_X_TRAP (p->display, XMapWindow (p->display, p->window));

    if (control.in_gui_show != NULL)
    {
        ++ownCallsRunning;
        control.in_gui_show (control.in_gui_show_context);
        --ownCallsRunning;
    }

    return true;
}

static bool guiHide (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.gui_hides;

    /* Unmapping keeps the window and its parent, so a later guiShow brings the same one back. */
    if (p->display != NULL && p->window != 0)
        WITH_X_TRAP (p->display, XUnmapWindow (p->display, p->window));

    return true;
}

/* Filled by position. Pairs such as guiShow and guiHide, or guiGetSize and guiAdjustSize, have the
   same type, so the compiler wouldn't notice if they changed places. */
static const clap_plugin_gui_t guiExtension = {
    guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy,     guiSetScale,     guiGetSize,
    guiCanResize,      guiGetResizeHints,  guiAdjustSize, guiSetSize, guiSetParent,    guiSetTransient,
    guiSuggestTitle,   guiShow,            guiHide};

/* ---- the plug-in ---- */

static bool pluginInit (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.plugin_inits;
    /* The host's extensions are fetched before any request below, because the resize request goes
       through p->gui. */
    p->log = (const clap_host_log_t*)hostExtension (p, CLAP_EXT_LOG);
    p->threads = (const clap_host_thread_check_t*)hostExtension (p, CLAP_EXT_THREAD_CHECK);
    p->params = (const clap_host_params_t*)hostExtension (p, CLAP_EXT_PARAMS);
    p->gui = (const clap_host_gui_t*)hostExtension (p, CLAP_EXT_GUI);
    p->latency = (const clap_host_latency_t*)hostExtension (p, CLAP_EXT_LATENCY);

    if (control.request_callback_in_init)
        p->host->request_callback (p->host);

    if (control.request_restart_in_init)
        p->host->request_restart (p->host);

    /* Asks for 800 by 400 before guiCreate has run. The answer field keeps its former value when
       the host has no gui extension. */
    if (control.request_resize_in_init && p->gui != NULL)
        control.request_resize_in_init_answer = p->gui->request_resize (p->host, 800, 400) ? 1 : 0;

    return true;
}

static void pluginDestroy (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.destroys;

    /* Catches a host that destroys the plug-in from code the plug-in itself is running, for
       instance inside its deactivate. The count covers calls of the module's other plug-ins too. */
    if (ownCallsRunning > 0)
        ++control.destroys_inside_own_call;

    /* Without this, halverin_clap_test_act would go on using freed memory. */
    if (lastPlugin == p)
        lastPlugin = NULL;

    free (p);
}

static bool pluginActivate (const clap_plugin_t* plugin, double rate, uint32_t minFrames, uint32_t maxFrames)
{
    test_plugin* p = self (plugin);
    (void)minFrames;

    /* Counts the breach but doesn't refuse it, so the activation goes on as usual. It is tested
       before the flags are raised below, or each activation with a callback would count itself. */
    if (p->active || control.activating || control.deactivating)
        ++control.activations_out_of_turn;

    if (control.in_activate != NULL)
    {
        ++control.activating;
        ++ownCallsRunning;
        control.in_activate (control.in_activate_context);
        --ownCallsRunning;
        --control.activating;
    }

    /* Tested after the callback, which may therefore still set it. A failed activation isn't
       counted in activations and doesn't mark the plug-in active. */
    if (control.fail_activate)
        return false;

    ++control.activations;
    control.activated_rate = rate;
    control.activated_max_frames = maxFrames;
    p->active = 1;
    return true;
}

static void pluginDeactivate (const clap_plugin_t* plugin)
{
    /* Cleared before the test's code runs, so an activate from inside it is counted as out of turn
       through deactivating. After the callback only module-wide data is touched, which still
       exists if the plug-in was destroyed meanwhile. */
    self (plugin)->active = 0;
    ++control.deactivations;

    if (control.in_deactivate != NULL)
    {
        ++control.deactivating;
        ++ownCallsRunning;
        control.in_deactivate (control.in_deactivate_context);
        --ownCallsRunning;
        --control.deactivating;
    }
}

static bool pluginStartProcessing (const clap_plugin_t* plugin)
{
    (void)plugin;

    /* A refused start isn't counted, so start_processings holds the successful ones. */
    if (control.fail_start_processing)
        return false;

    ++control.start_processings;
    return true;
}

static void pluginStopProcessing (const clap_plugin_t* plugin)
{
    test_plugin* p = self (plugin);
    ++control.stop_processings;

    /* Records what the host says about the thread of the latest stop. Without the thread-check
       extension both fields keep their former values. */
    if (p->threads != NULL)
    {
        control.main_thread_in_stop = p->threads->is_main_thread (p->host) ? 1 : 0;
        control.audio_thread_in_stop = p->threads->is_audio_thread (p->host) ? 1 : 0;
    }
}

static void pluginReset (const clap_plugin_t* plugin)
{
    (void)plugin;
}

/* Events come first, then the misbehaviour asked for, then the audio, so changes made in the first
   two act on this whole block. */
static clap_process_status pluginProcess (const clap_plugin_t* plugin, const clap_process_t* process)
{
    test_plugin* p = self (plugin);
    ++control.process_calls;
    control.audio_inputs_count = process->audio_inputs_count;
    control.audio_outputs_count = process->audio_outputs_count;

    takeEvents (process->in_events);

    if (control.restart_in_next_process)
    {
        /* Cleared before the request, so one setting gives one restart request. The other process
           flags stay in force until the test clears them. */
        control.restart_in_next_process = 0;
        p->host->request_restart (p->host);
    }

    if (control.warn_in_process && p->log != NULL)
        p->log->log (p->host, CLAP_LOG_WARNING, "from the audio thread");

    if (control.rescan_in_process && p->params != NULL)
        p->params->rescan (p->host, CLAP_PARAM_RESCAN_INFO);

    if (control.param_output)
    {
        clap_event_param_value_t change;
        /* Zeroes the time and the cookie as well, so the change is placed at the block's first
           frame. */
        memset (&change, 0, sizeof (change));
        change.header.size = sizeof (change);
        change.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        change.header.type = CLAP_EVENT_PARAM_VALUE;
        change.param_id = gainId;
        /* For CLAP, -1 in the note, port, channel and key fields matches anything, so the change
           is for the parameter as a whole and not for one note. */
        change.note_id = -1;
        change.port_index = change.channel = change.key = -1;
        change.value = control.param_output_value;
        /* Set after the incoming events were taken, so it overrides them: with 0.3 received and an
           output value of 0.7, this block is scaled by 0.7. */
        control.gain = control.param_output_value;
        /* The event lives on this function's stack, so the host has to copy it before try_push
           returns. The result isn't looked at. */
        process->out_events->try_push (process->out_events, &change.header);
    }

    if (control.midi_output)
    {
        clap_event_midi_t message;
        memset (&message, 0, sizeof (message));
        message.header.size = sizeof (message);
        /* One frame later than the parameter change, which is pushed first at time 0, so the
           output list stays in time order. */
        message.header.time = 1;
        message.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        message.header.type = CLAP_EVENT_MIDI;
        memcpy (message.data, control.midi_output_bytes, 3);
        process->out_events->try_push (process->out_events, &message.header);
    }

    /* Bypass counts as on from 0.5 upwards and passes the input through at full level. */
    const float gain = control.bypass >= 0.5 ? 1.0f : (float)control.gain;

    for (uint32_t bus = 0; bus < process->audio_outputs_count; ++bus)
    {
        const clap_audio_buffer_t* out = &process->audio_outputs[bus];
        /* An output bus or channel without a matching input is filled with silence: with one
           stereo input and two stereo outputs, the second output is zeros. */
        const clap_audio_buffer_t* in = bus < process->audio_inputs_count ? &process->audio_inputs[bus] : NULL;

        /* Each sample is read and then written at the same position, so input and output may share
           their buffers. */
        for (uint32_t channel = 0; channel < out->channel_count; ++channel)
            for (uint32_t k = 0; k < process->frames_count; ++k)
                out->data32[channel][k] =
                    in != NULL && channel < in->channel_count ? in->data32[channel][k] * gain : 0.0f;
    }

    /* The output is written and the events are pushed even when an error is reported. */
    return control.process_error ? CLAP_PROCESS_ERROR : CLAP_PROCESS_CONTINUE;
}

static const void* pluginGetExtension (const clap_plugin_t* plugin, const char* id)
{
    (void)plugin;

    if (strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &paramsExtension;
    /* The flag is read at each query, so a test has to set it before the host asks; a pointer
       handed out earlier goes on working. */
    if (strcmp (id, CLAP_EXT_STATE) == 0)
        return control.no_state ? NULL : &stateExtension;
    if (strcmp (id, CLAP_EXT_LATENCY) == 0)
        return &latencyExtension;
    if (strcmp (id, CLAP_EXT_TAIL) == 0)
        return &tailExtension;
    if (strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return control.no_audio_ports ? NULL : &audioPortsExtension;
    if (strcmp (id, CLAP_EXT_NOTE_PORTS) == 0)
        return &notePortsExtension;
    if (strcmp (id, CLAP_EXT_GUI) == 0)
        return &guiExtension;
    return NULL;
}

static void pluginOnMainThread (const clap_plugin_t* plugin)
{
    (void)plugin;
    ++control.on_main_thread_calls;

    if (control.in_on_main_thread != NULL)
    {
        ++ownCallsRunning;
        control.in_on_main_thread (control.in_on_main_thread_context);
        --ownCallsRunning;
    }
}

EXPORTED void halverin_clap_test_act (int action, uint32_t width, uint32_t height)
{
    /* Does nothing when no plug-in lives. Before pluginInit has run, the actions that go through
       an extension are skipped, as those pointers are still NULL. */
    test_plugin* p = lastPlugin;

    if (p == NULL)
        return;

    switch (action)
    {
    case HALVERIN_TEST_CLAP_WARN:
        if (p->log != NULL)
        {
            /* Two severities in a row, so a test can tell whether the host treats them
               differently. */
            p->log->log (p->host, CLAP_LOG_WARNING, "careful");
            p->log->log (p->host, CLAP_LOG_DEBUG, "chatter");
        }
        break;
    case HALVERIN_TEST_CLAP_REQUEST_RESTART:
        p->host->request_restart (p->host);
        break;
    case HALVERIN_TEST_CLAP_REQUEST_CALLBACK:
        p->host->request_callback (p->host);
        break;
    case HALVERIN_TEST_CLAP_RESCAN_INFO:
        if (p->params != NULL)
            p->params->rescan (p->host, CLAP_PARAM_RESCAN_INFO);
        break;
    case HALVERIN_TEST_CLAP_REQUEST_RESIZE:
        if (p->gui != NULL)
            control.gui_request_resize_answer = p->gui->request_resize (p->host, width, height) ? 1 : 0;
        break;
    case HALVERIN_TEST_CLAP_LATENCY_CHANGED:
        /* Stored before the host is told, so a host that asks for the latency from inside changed
           gets the new one. */
        control.latency_samples = width;
        if (p->latency != NULL)
            p->latency->changed (p->host);
        break;
    case HALVERIN_TEST_CLAP_REQUEST_FLUSH:
        if (p->params != NULL)
            p->params->request_flush (p->host);
        break;
    case HALVERIN_TEST_CLAP_SET_GAIN:
        /* Dividing by 1000.0 keeps the fraction: a width of 250 gives a gain of 0.25. The host
           isn't told of the change. */
        control.gain = width / 1000.0;
        break;
    default:
        break;
    }
}

/* ---- descriptors and factory ---- */

static const char* const gainFeatures[] = {"audio-effect", "stereo", NULL};
/* The closing NULL marks the list's end; a reader has no other way to know its length. */
static const char* const fabFeatures[] = {"audio-effect", "equalizer", NULL};

#ifdef TEST_CLAP_MAJOR_ZERO
/* CLAP treats versions below 1.0.0 as incompatible, so a host should turn these down. The entry
   further down carries the same version in this build. */
#define DESCRIPTOR_VERSION {0, 9, 0}
#else
#define DESCRIPTOR_VERSION CLAP_VERSION_INIT
#endif

/* Unused when the bad descriptors are built, since offered then points to other ones; hence the
   attribute. */
MAYBE_UNUSED static const clap_plugin_descriptor_t descriptors[] = {
    {DESCRIPTOR_VERSION, "org.halverin.tests.clap-gain", "Halverin Clap Gain", "Halverin Tests",
     "https://halverin.test", NULL, NULL, "1.2.0", "A gain for the tests", gainFeatures},
    {DESCRIPTOR_VERSION, "com.fabfilter.tests.pro-q", "Pro-Q 3", "FabFilter", "https://fabfilter.test", NULL,
     NULL, "3.0", "An equaliser's stand-in", fabFeatures},
};

#ifdef TEST_CLAP_BAD_DESCRIPTORS
/* A required field is missing here: a host that compares or copies the id without a check would
   read through NULL. */
static const clap_plugin_descriptor_t withoutId = {CLAP_VERSION_INIT, NULL, "No Id", "Halverin Tests",
                                                   NULL, NULL, NULL, "1", NULL, gainFeatures};
static const clap_plugin_descriptor_t ofMajorZero = {{0, 1, 0}, "org.halverin.tests.zero", "Zero", "Halverin Tests",
                                                     NULL, NULL, NULL, "1", NULL, gainFeatures};
/* The one usable entry, listed after the bad ones, so a host that stops at the first of those
   misses it. Its feature list is NULL, not merely empty. */
static const clap_plugin_descriptor_t survivor = {CLAP_VERSION_INIT, "org.halverin.tests.survivor", "Survivor",
                                                  "Halverin Tests", NULL, NULL, NULL, "1", NULL, NULL};

static const clap_plugin_descriptor_t* const offered[] = {NULL, &withoutId, &ofMajorZero, &survivor};
#else
static const clap_plugin_descriptor_t* const offered[] = {&descriptors[0], &descriptors[1]};
#endif

static uint32_t factoryCount (const clap_plugin_factory_t* factory)
{
    (void)factory;
    /* Gives 4 with the bad descriptors, the NULL entry included, and 2 otherwise. */
    return (uint32_t)(sizeof (offered) / sizeof (offered[0]));
}

MAYBE_UNUSED static const clap_plugin_descriptor_t* factoryDescriptor (const clap_plugin_factory_t* factory, uint32_t index)
{
    /* An index past the end gives NULL, and so does index 0 among the bad descriptors, so a host
       has to check the result even within the count. */
    return index < factoryCount (factory) ? offered[index] : NULL;
}

static const clap_plugin_t* factoryCreate (const clap_plugin_factory_t* factory, const clap_host_t* host,
                                           const char* id)
{
    const clap_plugin_descriptor_t* descriptor = NULL;

    /* Searches the same list the host was shown, passing over entries without a descriptor or an
       id. An unknown id makes no plug-in. */
    for (uint32_t i = 0; i < factoryCount (factory); ++i)
        if (offered[i] != NULL && offered[i]->id != NULL && strcmp (offered[i]->id, id) == 0)
            descriptor = offered[i];

    if (descriptor == NULL)
        return NULL;

    /* Zeroed memory matters: the later code takes NULL extensions, no display, no window and
       inactive as the starting state. */
    test_plugin* p = (test_plugin*)calloc (1, sizeof (test_plugin));
    p->host = host;
    p->plugin.desc = descriptor;
    p->plugin.plugin_data = p;
    p->plugin.init = pluginInit;
    p->plugin.destroy = pluginDestroy;
    p->plugin.activate = pluginActivate;
    p->plugin.deactivate = pluginDeactivate;
    p->plugin.start_processing = pluginStartProcessing;
    p->plugin.stop_processing = pluginStopProcessing;
    p->plugin.reset = pluginReset;
    p->plugin.process = pluginProcess;
    p->plugin.get_extension = pluginGetExtension;
    p->plugin.on_main_thread = pluginOnMainThread;
    lastPlugin = p;
    /* The host still has to call init through this pointer; the host extensions are not looked up
       here. */
    return &p->plugin;
}

#ifdef TEST_CLAP_EMPTY_FACTORY
/* The count and descriptor functions are NULL, so a host has to test them before it calls them. */
MAYBE_UNUSED static const clap_plugin_factory_t factory = {NULL, NULL, factoryCreate};
#else
MAYBE_UNUSED static const clap_plugin_factory_t factory = {factoryCount, factoryDescriptor, factoryCreate};
#endif

/* ---- entry ---- */

static bool entryInit (const char* path)
{
    (void)path;
    /* Counted before the variants part ways, so a failed init shows in inits too. */
    ++control.inits;
    /* Matches the default that paramsGetInfo reports; the zero of static storage would make the
       plug-in silent. Each init sets it again, while bypass and mode keep their values. */
    control.gain = 1.0;
#ifdef TEST_CLAP_CRASH_IN_INIT
    *(volatile int*)NULL = 1;
#endif
#ifdef TEST_CLAP_INIT_FALSE
    return false;
#else
    return true;
#endif
}

static void entryDeinit (void)
{
    ++control.deinits;
}

static const void* entryGetFactory (const char* id)
{
#ifdef TEST_CLAP_NO_FACTORY
    (void)id;
    return NULL;
#else
    /* Compares the text, not the pointer, since the host's copy of the id lies elsewhere in
       memory. */
    return strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : NULL;
#endif
}

#ifndef TEST_CLAP_NO_ENTRY
#ifdef TEST_CLAP_MAJOR_ZERO
EXPORTED const clap_plugin_entry_t clap_entry = {{0, 9, 0}, entryInit, entryDeinit, entryGetFactory};
#else
/* Hosts look this variable up by its name, clap_entry, so it can't be renamed. */
EXPORTED const clap_plugin_entry_t clap_entry = {CLAP_VERSION_INIT, entryInit, entryDeinit, entryGetFactory};
#endif
#else
/* Everything but the entry: the functions are still reachable, so the build keeps them. */
EXPORTED const void* halverin_clap_unused[] = {(const void*)entryInit, (const void*)entryDeinit,
                                               (const void*)entryGetFactory};
#endif
