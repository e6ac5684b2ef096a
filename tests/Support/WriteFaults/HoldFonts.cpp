// Preloaded only: QEL_HOLD_FONTS=1 makes the font map's creation wait for ever, as the font
// library does when it waits for a thread or memory it will not get (under a memory limit).
// QEL_HOLD_FONTS=TEXT makes it wait until the program has printed a line holding TEXT, so that
// what comes before that line is taken while the start still waits for its fonts.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "PrintedLines.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

struct _PangoFontMap;

namespace {

pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t released = PTHREAD_COND_INITIALIZER;
bool seen = false;

const char* hold()
{
    static const char* const value = [] {
        const char* v = std::getenv("QEL_HOLD_FONTS");
        return v && *v ? v : nullptr;
    }();
    return value;
}

} // namespace

void holdFontsSaw(const char* text)
{
    const char* awaited = hold();
    if (!awaited || std::strcmp(awaited, "1") == 0 || !std::strstr(text, awaited))
        return;
    pthread_mutex_lock(&mutex);
    seen = true;
    pthread_cond_broadcast(&released);
    pthread_mutex_unlock(&mutex);
}

extern "C" _PangoFontMap* pango_cairo_font_map_new()
{
    if (hold()) {
        const bool forEver = std::strcmp(hold(), "1") == 0;
        pthread_mutex_lock(&mutex);
        while (forEver || !seen)
            pthread_cond_wait(&released, &mutex);
        pthread_mutex_unlock(&mutex);
    }
    using Call = _PangoFontMap* (*)();
    static const Call real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "pango_cairo_font_map_new"));
    return real ? real() : nullptr;
}
