// The program's operator delete, searching what is freed while a FreedBytesWatch lives, then
// handing the block on to the runtime's own (the sanitizer's where there is one). Only programs
// that name the library TestFreedBytes carry it.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "tests/Support/FreedBytes/FreedBytes.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <new>

namespace {

std::atomic<const char*> g_secret { nullptr };
std::atomic<size_t> g_secretSize { 0 };
std::atomic<int> g_found { 0 };

void search(void* block, size_t size)
{
    const char* secret = g_secret.load();
    const size_t secretSize = g_secretSize.load();
    if (!block || !secret || secretSize == 0)
        return;
    if (size == 0)
        size = ::malloc_usable_size(block);
    if (::memmem(block, size, secret, secretSize))
        ++g_found;
}

// Set while a block is with the runtime's delete: the shared C++ runtime's sized and aligned
// forms hand the block to its plain form, which is this file's again, and the block was searched.
thread_local bool t_handedOn = false;

// Searches the block once, however many of the runtime's forms it passes through.
template <typename Free>
void searchThenFree(void* block, size_t size, Free free)
{
    if (t_handedOn) {
        free();
        return;
    }
    search(block, size);
    t_handedOn = true;
    free();
    t_handedOn = false;
}

template <typename F>
F next(const char* symbol)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

using Plain = void (*)(void*);
using Sized = void (*)(void*, std::size_t);
using Aligned = void (*)(void*, std::align_val_t);
using SizedAligned = void (*)(void*, std::size_t, std::align_val_t);

} // namespace

namespace testing_support {

FreedBytesWatch::FreedBytesWatch(std::string_view secret)
{
    g_found = 0;
    g_secretSize = secret.size();
    g_secret = secret.data();
}

FreedBytesWatch::~FreedBytesWatch()
{
    g_secret = nullptr;
    g_secretSize = 0;
}

int FreedBytesWatch::found() const
{
    return g_found.load();
}

} // namespace testing_support

void operator delete(void* p) noexcept
{
    static const Plain real = next<Plain>("_ZdlPv");
    searchThenFree(p, 0, [&] { real(p); });
}

void operator delete[](void* p) noexcept
{
    static const Plain real = next<Plain>("_ZdaPv");
    searchThenFree(p, 0, [&] { real(p); });
}

void operator delete(void* p, std::size_t size) noexcept
{
    static const Sized real = next<Sized>("_ZdlPvm");
    searchThenFree(p, size, [&] { real(p, size); });
}

void operator delete[](void* p, std::size_t size) noexcept
{
    static const Sized real = next<Sized>("_ZdaPvm");
    searchThenFree(p, size, [&] { real(p, size); });
}

void operator delete(void* p, std::align_val_t align) noexcept
{
    static const Aligned real = next<Aligned>("_ZdlPvSt11align_val_t");
    searchThenFree(p, 0, [&] { real(p, align); });
}

void operator delete[](void* p, std::align_val_t align) noexcept
{
    static const Aligned real = next<Aligned>("_ZdaPvSt11align_val_t");
    searchThenFree(p, 0, [&] { real(p, align); });
}

void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept
{
    static const SizedAligned real = next<SizedAligned>("_ZdlPvmSt11align_val_t");
    searchThenFree(p, size, [&] { real(p, size, align); });
}

void operator delete[](void* p, std::size_t size, std::align_val_t align) noexcept
{
    static const SizedAligned real = next<SizedAligned>("_ZdaPvmSt11align_val_t");
    searchThenFree(p, size, [&] { real(p, size, align); });
}
