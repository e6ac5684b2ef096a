// The program's operator delete, searching what is freed while a FreedBytesWatch lives, then
// handing the block on to the runtime's own (the sanitizer's where there is one). Only programs
// that use the watch link this object in.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "tests/Support/FreedBytes.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <new>

namespace {

// Shared by the watch and every operator delete, on whichever thread it runs; a null g_secret
// means no watch is on.
std::atomic<const char*> g_secret { nullptr };
std::atomic<size_t> g_secretSize { 0 };
std::atomic<int> g_found { 0 };

void search(void* block, size_t size)
{
    const char* secret = g_secret.load();
    const size_t secretSize = g_secretSize.load();
    if (!block || !secret || secretSize == 0)
        return;
    // The unsized forms pass 0, so the whole usable block is searched, which may be somewhat
    // longer than what was asked for.
    if (size == 0)
        size = ::malloc_usable_size(block);
    if (::memmem(block, size, secret, secretSize))
        ++g_found;
}

// RTLD_NEXT looks past the object this code is in, so it finds the runtime's operator and not the
// one below that is calling.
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
    // The pointer is stored last: search() loads it first, so a thread that sees the new secret
    // also sees its size and a count begun at 0.
    g_found = 0;
    g_secretSize = secret.size();
    g_secret = secret.data();
}

FreedBytesWatch::~FreedBytesWatch()
{
    // The pointer goes first, which turns later searches away before they look at the size.
    g_secret = nullptr;
    g_secretSize = 0;
}

int FreedBytesWatch::found() const
{
    return g_found.load();
}

} // namespace testing_support

// The lookup is done once per form, on its first call. The search must come before the real
// delete, after which the block may no longer be read.
void operator delete(void* p) noexcept
{
    static const Plain real = next<Plain>("_ZdlPv");
    search(p, 0);
    real(p);
}

void operator delete[](void* p) noexcept
{
    static const Plain real = next<Plain>("_ZdaPv");
    search(p, 0);
    real(p);
}

// Here the compiler passes the object's size, so the search covers just those bytes. Each form
// hands on to its own counterpart, with the same arguments.
void operator delete(void* p, std::size_t size) noexcept
{
    static const Sized real = next<Sized>("_ZdlPvm");
    search(p, size);
    real(p, size);
}

void operator delete[](void* p, std::size_t size) noexcept
{
    static const Sized real = next<Sized>("_ZdaPvm");
    search(p, size);
    real(p, size);
}

void operator delete(void* p, std::align_val_t align) noexcept
{
    static const Aligned real = next<Aligned>("_ZdlPvSt11align_val_t");
    search(p, 0);
    real(p, align);
}

void operator delete[](void* p, std::align_val_t align) noexcept
{
    static const Aligned real = next<Aligned>("_ZdaPvSt11align_val_t");
    search(p, 0);
    real(p, align);
}

void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept
{
    static const SizedAligned real = next<SizedAligned>("_ZdlPvmSt11align_val_t");
    search(p, size);
    real(p, size, align);
}

void operator delete[](void* p, std::size_t size, std::align_val_t align) noexcept
{
    static const SizedAligned real = next<SizedAligned>("_ZdaPvmSt11align_val_t");
    search(p, size);
    real(p, size, align);
}
