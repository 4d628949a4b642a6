/* misuse.c: a host written in C calling the C ABI wrongly: before init, twice, with bad sizes and
 * folders, with null callbacks, and from inside its own callbacks. Every misuse must be refused or
 * ignored with the documented result, and the library must stay usable after each.
 * Usage: tamsk_cabi_misuse RESOURCE_DIR WRITABLE_DIR (absolute). Exit 0 when every check held. */
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "api/tamsk.h"

/* Drives the C interface through five scenarios that main runs in order, each closing with
   checkUsable, a short ordinary run from init to shutdown. A failed check does not stop the
   program: CHECK adds to failures, and main turns the total into the exit status. The callbacks
   and the scenarios share file-level state: reentrantCalls chooses a nested call through
   reenterWith, the callbacks make it through reenter, and the counters and nestedResult carry the
   outcome back. g_res and g_writable must be set before the first scenario, because config puts
   those pointers into each configuration. */
static int failures = 0;
static const char* g_res;
static const char* g_writable;

/* The do/while (0) makes the macro a single statement, so it can be the unbraced body of a for or
   an if. The condition is evaluated once, so library calls may stand inside it. */
#define CHECK(cond)                                                                                 \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            fprintf(stderr, "misuse.c:%d: check failed: %s\n", __LINE__, #cond);                  \
            ++failures;                                                                             \
        }                                                                                           \
    } while (0)

/* What the callbacks saw and what the calls they made answered. */
static int logLines = 0;
static int refusedLines = 0;
/* 1234 marks that nothing was stored. Kinds 1 and 3 put the nested call's return code here, kind 4
   writes -1 only when an answer is wrong, and kind 2 stores nothing. */
static int nestedResult = 1234;
static int nestedCalls = 0;
/* Which call a callback makes back into the library: 0 none, 1 frame, 2 shutdown, 3 init, 4 input. */
static int reenterWith = 0;

/* onLog comes through here too, so a line logged about one nested call can lead to another; there
   is no depth limit on this side. */
static void reenter(void) {
    if (!reenterWith) return;
    ++nestedCalls;
    switch (reenterWith) {
    case 1: nestedResult = tamsk_frame(); break;
    case 2: tamsk_shutdown(); break;
    case 3: {
        /* This configuration is complete apart from its null callbacks, which
           nullCallbacksAndBadInput shows are accepted, so a refusal comes from the moment of the
           call and not from the arguments. */
        tamsk_config c;
        memset(&c, 0, sizeof c);
        c.abi_version = TAMSK_ABI_VERSION;
        c.width = 800;
        c.height = 480;
        c.resource_dir = g_res;
        c.writable_dir = g_writable;
        nestedResult = tamsk_init(&c);
        break;
    }
    case 4: {
        int32_t id = 0;
        float x = 10, y = 10;
        tamsk_touches(TAMSK_TOUCH_BEGAN, 1, &id, &x, &y);
        tamsk_key(TAMSK_KEY_BACK);
        tamsk_background();
        tamsk_foreground();
        if (tamsk_idle() != 0) nestedResult = -1; /* refused from inside a callback */
        if (tamsk_resize(640, 384) != TAMSK_ERR_STATE) nestedResult = -1;
        break;
    }
    }
}

static void onLog(void* user, const char* line) {
    (void)user;
    ++logLines;
    /* Matched by wording: if the library's message changes, refusedLines stays 0 and
       reentrantCalls fails. */
    if (strstr(line, "called from inside a host callback")) ++refusedLines;
    reenter();
}

static int32_t onEffect(void* user, const char* path, int32_t loop) {
    (void)user;
    (void)path;
    (void)loop;
    reenter();
    return 1;
}

static void onMusic(void* user, const char* path, int32_t loop) {
    (void)user;
    (void)path;
    (void)loop;
    reenter();
}

/* Answers by method name alone, whatever the class or signature. It returns 1 once *result is
   filled in, and 0 with *result untouched for other methods. The nested call comes first, so
   unanswered methods trigger it as well. */
static int32_t onCall(void* user, const char* cls, const char* method, const char* sig, const int32_t* args,
                      int32_t argc, int32_t* result) {
    (void)user;
    (void)cls;
    (void)sig;
    (void)args;
    (void)argc;
    reenter();
    /* Music on, logo off: the menu's music starts early. */
    if (strcmp(method, "GetMusicEnabled") == 0) {
        *result = 1;
        return 1;
    }
    if (strcmp(method, "getLogoEnabled") == 0) {
        *result = 0;
        return 1;
    }
    return 0;
}

static tamsk_config config(void) {
    /* Cleared first so that callbacks not set below are null. Returned by value, so a scenario can
       spoil one field without affecting the next. */
    tamsk_config c;
    memset(&c, 0, sizeof c);
    c.abi_version = TAMSK_ABI_VERSION;
    c.width = 800;
    c.height = 480;
    c.resource_dir = g_res;
    c.writable_dir = g_writable;
    c.host.log = onLog;
    c.host.call_static = onCall;
    c.host.effect_play = onEffect;
    c.host.music_play = onMusic;
    return c;
}

/* A short run that must work: the library was left usable by whatever came before. */
static void checkUsable(const char* after) {
    tamsk_config c = config();
    int rc = tamsk_init(&c);
    /* CHECK would report the same line for every caller, so the scenario's name is printed here. */
    if (rc != TAMSK_OK) fprintf(stderr, "misuse.c: init failed (%d) after %s\n", rc, after);
    CHECK(rc == TAMSK_OK);
    for (int i = 0; i < 5; ++i) CHECK(tamsk_frame() == TAMSK_OK);
    int32_t w = 0, h = 0, stride = 0;
    /* The && makes the call finish before w and h are read. */
    CHECK(tamsk_framebuffer(&w, &h, &stride) != NULL && w == 800 && h == 480);
    tamsk_shutdown();
}

static void beforeInit(void) {
    int32_t id = 0;
    float x = 1, y = 1;
    CHECK(tamsk_abi_version() == TAMSK_ABI_VERSION);
    CHECK(tamsk_frame() == TAMSK_ERR_STATE);
    tamsk_touches(TAMSK_TOUCH_BEGAN, 1, &id, &x, &y);
    tamsk_key(TAMSK_KEY_BACK);
    tamsk_background();
    tamsk_foreground();
    CHECK(tamsk_framebuffer(NULL, NULL, NULL) == NULL);
    CHECK(tamsk_framebuffer_serial() == 0);
    {
        /* Starting from -1 shows that the call really wrote the zeros. The second call, with null
           outputs, has only to return. */
        int32_t top = -1, bottom = -1;
        tamsk_framebuffer_rows(0, &top, &bottom);
        CHECK(top == 0 && bottom == 0);
        tamsk_framebuffer_rows(7, NULL, NULL);
    }
    CHECK(tamsk_quit_requested() == 0);
    CHECK(tamsk_idle() == 0);
    CHECK(tamsk_resize(640, 384) == TAMSK_ERR_STATE);
    tamsk_shutdown();
    Java_com_mossgate_tolbo_sdk_SdkManager_exitGameCallBack(NULL, NULL);
    Java_com_mossgate_sound_GameJniSound_handleOnWindowFocusChanged(NULL, NULL, 0);
    checkUsable("calls before init");
}

static void badConfigs(void) {
    /* A null folder keeps the good one from config(), and "-" also means the good resource folder.
       The row with "relsave" thus has a valid size, version and resource folder, leaving the
       relative writable folder as the only cause for TAMSK_ERR_ARGUMENT. */
    struct {
        int w, h;
        const char* res;
        const char* writable;
        int abi;
        int expected;
    } cases[] = {
        {800, 480, NULL, NULL, TAMSK_ABI_VERSION + 1, TAMSK_ERR_ABI_VERSION},
        {0, 480, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {800, -5, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {INT_MIN, INT_MIN, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {70000, 70000, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {INT_MAX, 1, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {1, INT_MAX, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {TAMSK_MAX_WINDOW_SIDE + 1, 480, NULL, NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {800, 480, "", NULL, TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {800, 480, "-", "", TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {800, 480, "-", "relsave", TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
        {800, 480, "-", "./save/", TAMSK_ABI_VERSION, TAMSK_ERR_ARGUMENT},
    };
    CHECK(tamsk_init(NULL) == TAMSK_ERR_ARGUMENT);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        tamsk_config c = config();
        c.width = cases[i].w;
        c.height = cases[i].h;
        c.abi_version = cases[i].abi;
        if (cases[i].res) c.resource_dir = strcmp(cases[i].res, "-") == 0 ? g_res : cases[i].res;
        if (cases[i].writable) c.writable_dir = cases[i].writable;
        int rc = tamsk_init(&c);
        if (rc != cases[i].expected)
            fprintf(stderr, "misuse.c: bad config %zu (%d x %d) gave %d, not %d\n", i, cases[i].w, cases[i].h, rc,
                    cases[i].expected);
        CHECK(rc == cases[i].expected);
        /* A refused init must leave the library not started; otherwise the next row would get the
           state error of a second init. */
        CHECK(tamsk_frame() == TAMSK_ERR_STATE);
    }
    /* A null resource folder and a null writable folder. */
    tamsk_config c = config();
    c.resource_dir = NULL;
    CHECK(tamsk_init(&c) == TAMSK_ERR_ARGUMENT);
    c = config();
    c.writable_dir = NULL;
    CHECK(tamsk_init(&c) == TAMSK_ERR_ARGUMENT);
    /* The largest window allowed starts and draws (a thin one: the bound is per side). */
    c = config();
    c.width = TAMSK_MAX_WINDOW_SIDE;
    c.height = 2;
    CHECK(tamsk_init(&c) == TAMSK_OK);
    CHECK(tamsk_frame() == TAMSK_OK);
    /* Needed before checkUsable, whose own init would be refused while this run is active. */
    tamsk_shutdown();
    checkUsable("bad configs");
}

static void doubleInitAndShutdown(void) {
    tamsk_config c = config();
    CHECK(tamsk_init(&c) == TAMSK_OK);
    CHECK(tamsk_init(&c) == TAMSK_ERR_STATE);
    /* The refused second init must leave the first run working. */
    CHECK(tamsk_frame() == TAMSK_OK);
    tamsk_shutdown();
    tamsk_shutdown();
    CHECK(tamsk_frame() == TAMSK_ERR_STATE);
    checkUsable("double init and shutdown");
}

static void nullCallbacksAndBadInput(void) {
    tamsk_config c = config();
    memset(&c.host, 0, sizeof c.host);
    CHECK(tamsk_init(&c) == TAMSK_OK);
    int32_t ids[3] = {0, 1, 2};
    /* 1e30 is far beyond the int32_t range, so these positions also try any conversion to whole
       pixels. */
    float xs[3] = {-1e30f, 400, 1e30f}, ys[3] = {0, 240, -0.0f};
    tamsk_touches(TAMSK_TOUCH_BEGAN, 3, ids, xs, ys);
    /* The next three calls each spoil one argument: the phase, the count, then the ids. */
    tamsk_touches(99, 3, ids, xs, ys);
    tamsk_touches(TAMSK_TOUCH_MOVED, -7, ids, xs, ys);
    tamsk_touches(TAMSK_TOUCH_ENDED, 3, NULL, xs, ys);
    tamsk_touches(TAMSK_TOUCH_CANCELLED, 3, ids, xs, ys);
    tamsk_key(-1);
    tamsk_key(12345);
    /* Foreground without a background before it, then background twice; a frame must still succeed
       in the background, and one foreground resumes the run. */
    tamsk_foreground();
    tamsk_background();
    tamsk_background();
    CHECK(tamsk_frame() == TAMSK_OK);
    tamsk_foreground();
    for (int i = 0; i < 5; ++i) CHECK(tamsk_frame() == TAMSK_OK);
    tamsk_shutdown();
    checkUsable("null callbacks");
}

/* Each kind of call made back into the library from inside the callbacks: refused with a log line,
 * the run carrying on. */
static void reentrantCalls(void) {
    static const char* const names[] = {"", "tamsk_frame", "tamsk_shutdown", "tamsk_init", "input calls"};
    for (int kind = 1; kind <= 4; ++kind) {
        tamsk_config c = config();
        logLines = refusedLines = nestedCalls = 0;
        nestedResult = 1234;
        /* Set before tamsk_init so that callbacks arriving during init make the nested call too. */
        reenterWith = kind;
        int rc = tamsk_init(&c);
        CHECK(rc == TAMSK_OK);
        /* Stops at the first failure, so rc still holds the failing code for the message below. */
        for (int i = 0; i < 60 && rc == TAMSK_OK; ++i) rc = tamsk_frame();
        if (rc != TAMSK_OK) fprintf(stderr, "misuse.c: %s from callbacks: frame gave %d\n", names[kind], rc);
        CHECK(rc == TAMSK_OK);
        /* Switched off so that callbacks during the shutdown below and in checkUsable make no
           nested calls. */
        reenterWith = 0;
        if (nestedCalls == 0) fprintf(stderr, "misuse.c: no callback came for %s\n", names[kind]);
        /* Without at least one nested call the other checks would prove nothing. */
        CHECK(nestedCalls > 0);
        CHECK(refusedLines > 0);
        /* A nested shutdown has no code to compare. Its refusal shows in the log line and in the
           frames above, since tamsk_frame gives TAMSK_ERR_STATE after a real shutdown. */
        if (kind == 1 || kind == 3) CHECK(nestedResult == TAMSK_ERR_STATE);
        if (kind == 4) CHECK(nestedResult != -1);
        CHECK(tamsk_quit_requested() == 0);
        tamsk_shutdown();
    }
    checkUsable("re-entrant calls");
}

int main(int argc, char** argv) {
    /* argc is tested first, so argv[2] is read only when present; an empty string fails as well.
       Exit status 2 keeps wrong usage apart from failed checks. */
    if (argc != 3 || argv[2][0] != '/') {
        fprintf(stderr, "usage: tamsk_cabi_misuse RESOURCE_DIR ABSOLUTE_WRITABLE_DIR\n");
        return 2;
    }
    g_res = argv[1];
    g_writable = argv[2];
    beforeInit();
    badConfigs();
    doubleInitAndShutdown();
    nullCallbacksAndBadInput();
    reentrantCalls();
    if (failures) fprintf(stderr, "misuse.c: %d checks failed\n", failures);
    else printf("misuse.c: every misuse was refused cleanly\n");
    /* Returns 1 rather than the count, because POSIX keeps only the low eight bits of an exit
       status and 256 failures would read as 0. */
    return failures ? 1 : 0;
}
