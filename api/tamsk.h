/* tamsk.h: the C ABI through which a host drives the game library.
 * One game per process. Every call except the two host entry points at the end must come from
 * the one thread that calls tamsk_frame(). */
#ifndef TAMSK_H
#define TAMSK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised whenever a struct below changes, or a call made as documented here comes to do something
 * else; tamsk_init refuses a host built with another. Refusing misuse (a call from inside a
 * callback, see below) or a new error result from a call that already has error results does not
 * raise it: a host treats every result but TAMSK_OK (and TAMSK_QUIT from tamsk_frame) as a
 * failure, so one built before such a change still stops cleanly. */
#define TAMSK_ABI_VERSION 1

/* Results of tamsk_init and tamsk_frame. */
#define TAMSK_OK 0
#define TAMSK_ERR_ABI_VERSION -1 /* the host was built against another tamsk.h */
#define TAMSK_ERR_ARGUMENT -2    /* null config, empty folders, a window with no pixels */
#define TAMSK_ERR_STATE -3       /* init twice, or a call before init / after shutdown */
#define TAMSK_QUIT 1             /* tamsk_frame: the game has ended; the host should shut down */

/* Misuse and failure.
 * - tamsk_init refuses (TAMSK_ERR_ARGUMENT) a window wider or taller than TAMSK_MAX_WINDOW_SIDE,
 *   an empty folder name and a relative writable folder (save files would be written and read
 *   in different places): pass an absolute path.
 * - A call made from inside a host callback (the log line, an effect starting, a host method...)
 *   is refused with a log line: TAMSK_ERR_STATE, or nothing done for the calls without a result.
 *   The call being answered is still running and a nested one would change what it uses. Only
 *   tamsk_abi_version, tamsk_framebuffer, tamsk_quit_requested and the host entry points at the
 *   end may be called from a callback. Make such calls after the library's call has returned.
 * - No C++ exception ever reaches the host. A failure inside the library (memory running out) is
 *   logged; tamsk_init then answers TAMSK_ERR_INTERNAL with nothing left running, and in a run the
 *   game ends: tamsk_frame answers TAMSK_QUIT and the host should call tamsk_shutdown.
 * - The library cannot check what C cannot tell it: that the arrays given to tamsk_touches hold
 *   at least count entries, or that any pointer handed in points at live memory. */
#define TAMSK_MAX_WINDOW_SIDE 16384
#define TAMSK_ERR_INTERNAL -4 /* tamsk_init: the library failed inside (see the log) */

/* Touch phases of tamsk_touches. */
#define TAMSK_TOUCH_BEGAN 0
#define TAMSK_TOUCH_MOVED 1
#define TAMSK_TOUCH_ENDED 2
#define TAMSK_TOUCH_CANCELLED 3

/* Keys of tamsk_key. */
#define TAMSK_KEY_BACK 1
#define TAMSK_KEY_MENU 2

/* What the library asks of its host. Any entry may be null: a null log goes to stderr, a null
 * clock to the system's local date, a null static-method handler answers "not found" to every
 * call, and null audio entries play nothing (effects then answer -1).
 *
 * Threads: every callback is called on the thread that called into the library (tamsk_init,
 * tamsk_frame, tamsk_touches, tamsk_key, tamsk_background/foreground, tamsk_shutdown), never on
 * a thread of its own, and returns before that call does.
 * Calling back in: a callback may call the two host entry points at the end of this header (they
 * only leave a request for the next frame) and tamsk_quit_requested / tamsk_abi_version; it must
 * not call any other tamsk_ function (a frame, a touch or a shutdown from inside a frame).
 * Strings: every string handed to a callback (log lines, class, method and signature names, audio
 * paths) belongs to the library and is valid only until the callback returns; copy what you keep.
 * Strings the host hands in (the folders of tamsk_config) are copied by tamsk_init. */
typedef struct tamsk_host_callbacks {
    void* user; /* handed back as the first argument of every callback */

    void (*log)(void* user, const char* line); /* one line, no trailing newline */
    int32_t (*today)(void* user);              /* local date as YYYYMMDD */

    /* A static method of a host class, e.g. ("com/mossgate/tolbo/sdk/SdkManager", "openAD", "(I)V").
     * Signatures take int parameters and return int (I) or nothing (V). Return 1 when the host has
     * the method (writing an I answer to *result), 0 when it has none. */
    int32_t (*call_static)(void* user, const char* class_name, const char* method, const char* signature,
                           const int32_t* args, int32_t arg_count, int32_t* result);

    /* The audio player. Paths are resource paths ("music/bg_ui.mp3"), relative to the resource
     * folder given to tamsk_init. */
    void (*music_play)(void* user, const char* path, int32_t loop);
    void (*music_stop)(void* user, int32_t release_data);
    void (*music_pause)(void* user);
    void (*music_resume)(void* user);
    int32_t (*effect_play)(void* user, const char* path, int32_t loop); /* an id >= 0, or -1 */
    void (*effect_stop)(void* user, int32_t id);
    void (*effect_stop_all)(void* user);
    void (*effect_pause_all)(void* user);
    void (*effect_resume_all)(void* user);
    void (*audio_end)(void* user); /* the player is shut down; no audio call follows */
} tamsk_host_callbacks;

typedef struct tamsk_config {
    int32_t abi_version;  /* TAMSK_ABI_VERSION */
    int32_t width;        /* window size in pixels */
    int32_t height;
    const char* resource_dir; /* read-only game data (GameRes/, uiRes/, music/) */
    const char* writable_dir; /* where the save file lives */
    tamsk_host_callbacks host; /* copied; the host's user pointer must stay valid until shutdown */
} tamsk_config;

/* The ABI version this library was built with. */
int32_t tamsk_abi_version(void);

/* Creates and launches the game (no frame runs yet). TAMSK_OK or a TAMSK_ERR_ code. */
int32_t tamsk_init(const tamsk_config* config);

/* Runs one frame: first the requests of the host entry points, then the game's logic and drawing.
 * TAMSK_OK, TAMSK_QUIT once the game has ended, TAMSK_ERR_STATE outside init..shutdown. Call it
 * at the game's rate (30 a second). While in the background it draws nothing. */
int32_t tamsk_frame(void);

/* Background work, for hosts whose platform gives the library no threads of its own (the web
 * build): decodes one picture the game asked for ahead of need, on the calling thread. 1 when it
 * did (more may wait), 0 when nothing waits or a thread of the library does this work. Call it on
 * the frame thread between frames, while there is time before the next one. */
int32_t tamsk_idle(void);

/* The touches that changed: count entries of finger ids and view positions in window pixels
 * (origin top left, y down). Unknown phases, fingers not down and empty sets are ignored. */
void tamsk_touches(int32_t phase, int32_t count, const int32_t* ids, const float* xs, const float* ys);

/* TAMSK_KEY_BACK or TAMSK_KEY_MENU; other codes are ignored. */
void tamsk_key(int32_t key);

/* The application was hidden or shown again: frames stop drawing and music pauses, or resume. */
void tamsk_background(void);
void tamsk_foreground(void);

/* The window now has width x height pixels (each 1 to TAMSK_MAX_WINDOW_SIDE): the game draws at
 * that size from the next frame on and reads touches in its pixels. Fingers still down are
 * cancelled first, where they last were: their next positions would be in other pixels. The same
 * size again changes nothing. TAMSK_OK, TAMSK_ERR_ARGUMENT for a size out of range (the window
 * stays as it was), TAMSK_ERR_STATE outside init..shutdown or once the game has ended. */
int32_t tamsk_resize(int32_t width, int32_t height);
/* The last drawn frame: RGBA8, rows from the top, *stride bytes apart (any out pointer may be
 * null). Null while no renderer keeps pixels. Valid until the next tamsk_frame. */
const uint8_t* tamsk_framebuffer(int32_t* width, int32_t* height, int32_t* stride);

/* Changes whenever the framebuffer's picture may have changed (0 while there is none); a frame
 * that repeats the one before leaves it as it was. A host that copied the picture of one value
 * to the screen need not copy it again while the value stays. */
uint32_t tamsk_framebuffer_serial(void);

/* The rows of the last drawn frame, [*top, *bottom) counted from the top, whose pixels may differ
 * from the picture whose serial was `since`: a host that copied that picture needs to copy only
 * these rows again (none when *top == *bottom). Every row when since is 0, or a picture of another
 * window size or not of this run. Either out pointer may be null. */
void tamsk_framebuffer_rows(uint32_t since, int32_t* top, int32_t* bottom);

/* 1 once the game has ended (the host's exit callback, or the game's own end), else 0. */
int32_t tamsk_quit_requested(void);

/* Ends the game if it still runs, shuts the audio player down and forgets the host. Safe to
 * call twice; tamsk_init may follow. */
void tamsk_shutdown(void);

/* The host's own entry points, named as the host looks them up. Safe from any thread: they only
 * leave a request that the next tamsk_frame carries out. env, clazz and obj are the host's and
 * are not used. */
void Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(void* env, void* clazz);
void Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(void* env, void* obj, int32_t has_focus);

/* ---- Where the game's controls are ---------------------------------------------------------
 * For hosts that turn keys, mouse buttons and gamepads into the touches a phone player would make:
 * the library reports the current screen's controls from its own layout, so a host copies no
 * position. Positions are window pixels like tamsk_touches'. The struct carries its own version,
 * so it can grow without touching TAMSK_ABI_VERSION. */
#define TAMSK_CONTROLS_VERSION 1

/* tamsk_controls.flags */
#define TAMSK_CONTROLS_LEVEL 0x01   /* a level is played and its touches reach the play (no popup) */
#define TAMSK_CONTROLS_SCOPED 0x02  /* ... and the scope is up */
#define TAMSK_CONTROLS_STICK 0x04   /* stick_*: a touch down at the centre and moved up to stick_reach steers */
#define TAMSK_CONTROLS_FIRE 0x08    /* fire_*: a touch held there holds the trigger */
#define TAMSK_CONTROLS_SCOPE 0x10   /* scope_*: a tap there lowers the scope (with it down, a tap on the
                                       scene off the buttons raises it at that point) */
#define TAMSK_CONTROLS_RELOAD 0x20  /* reload_*: a tap there reloads (none in this game: it reloads by itself) */
#define TAMSK_CONTROLS_ZOOM 0x40    /* zoom_*: taps that zoom in and out (none: the scope is the zoom) */
#define TAMSK_CONTROLS_DEFAULT 0x80 /* default_*: a tap there presses the screen's default button */

#define TAMSK_CONTROLS_MAX_BUTTONS 8

typedef struct tamsk_controls {
    int32_t version; /* the host sets TAMSK_CONTROLS_VERSION before the call */
    int32_t flags;   /* TAMSK_CONTROLS_* bits; a position is meaningful only with its bit */
    int32_t state;   /* the game's screen: 0 none, 1 opening, 2 logo, 3 main menu, 4 level map,
                        5 armory, 6 loading, 7 level */
    float stick_x, stick_y, stick_reach;
    float fire_x, fire_y;
    float scope_x, scope_y;
    float reload_x, reload_y;
    float zoom_in_x, zoom_in_y, zoom_out_x, zoom_out_y;
    float default_x, default_y;
    int32_t button_count; /* the level's on-screen buttons (pause, packs...): a touch there is theirs */
    float buttons[TAMSK_CONTROLS_MAX_BUTTONS][4]; /* x, y, width, height */
} tamsk_controls;

/* Fills *controls for the screen as the last frame left it. TAMSK_OK; TAMSK_ERR_ARGUMENT for a
 * null pointer or another struct version (nothing written but zeros past version); TAMSK_ERR_STATE
 * outside init..shutdown or once the game has ended (flags and state 0). Frame thread only. */
int32_t tamsk_controls_query(tamsk_controls* controls);

#ifdef __cplusplus
}
#endif

#endif /* TAMSK_H */
