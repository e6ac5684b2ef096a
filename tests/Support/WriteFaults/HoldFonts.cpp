// Preloaded only: QEL_HOLD_FONTS=1 makes the font map's creation wait for ever, as the font
// library does when it waits for a thread or memory it will not get (under a memory limit).
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

struct _PangoFontMap;

extern "C" _PangoFontMap* pango_cairo_font_map_new()
{
    const char* hold = std::getenv("QEL_HOLD_FONTS");
    if (hold && std::strcmp(hold, "1") == 0) {
        static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        static pthread_cond_t never = PTHREAD_COND_INITIALIZER;
        pthread_mutex_lock(&mutex);
        for (;;)
            pthread_cond_wait(&never, &mutex);
    }
    using Call = _PangoFontMap* (*)();
    static const Call real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "pango_cairo_font_map_new"));
    return real ? real() : nullptr;
}
