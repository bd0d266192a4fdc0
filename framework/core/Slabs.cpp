#include "core/Slabs.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VELTO_SLABS_POISONED 1
#else
#define VELTO_SLABS_POISONED 0
#endif

namespace {

// The first slab is small (a program that holds a few records fetches little), each next one twice
// the last, up to a huge page.
constexpr size_t kFirstSlabBytes = 256u << 10;
constexpr size_t kSlabBytes = 2u << 20;

// A place given back carries the link to the next one given back, then this mark (mixed with its
// own address, so that a copy of a given-back place elsewhere is not taken for one).
constexpr uintptr_t kGivenBack = 0x5A1B6C3D4E2F1807u;

// Under the sanitizer each place ends with a poisoned gap (a write past an object is reported),
// and places given back wait until this much more has been given back before they are handed out
// again, so that a use long after the give still meets poison.
constexpr size_t kGap = VELTO_SLABS_POISONED ? 16 : 0;
constexpr size_t kQuarantineBytes = VELTO_SLABS_POISONED ? (32u << 20) : 0;

void** LinkOf(void* p) { return static_cast<void**>(p); }
uintptr_t* MarkOf(void* p) { return reinterpret_cast<uintptr_t*>(static_cast<char*>(p) + sizeof(void*)); }
uintptr_t GivenBackMark(void* p) { return kGivenBack ^ reinterpret_cast<uintptr_t>(p); }

void Poison(void* p, size_t n) {
#if VELTO_SLABS_POISONED
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

void Unpoison(void* p, size_t n) {
#if VELTO_SLABS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

[[noreturn]] void GivenBackTwice(void* p) {
    char text[96];
    const int n = snprintf(text, sizeof text, "velto: a place of the slabs was given back twice (%p)\n", p);
    if (n > 0) (void)!write(2, text, (size_t)std::min(n, (int)sizeof text - 1));
    std::abort();
}

}  // namespace

CSlabs::CSlabs(size_t objectSize)
    : m_size(objectSize),
      m_slot((std::max(objectSize, 2 * sizeof(void*)) + kGap + alignof(std::max_align_t) - 1) /
             alignof(std::max_align_t) * alignof(std::max_align_t)) {}

bool CSlabs::Used() {
    static const bool used = [] {
        const char* v = std::getenv("VELTO_SLABS");
        return !(v && std::strcmp(v, "off") == 0);
    }();
    return used;
}

void* CSlabs::Take() {
    if (!Used()) return ::operator new(m_size);
    std::lock_guard<std::mutex> lock(m_mutex);
    void* p = nullptr;
    if (m_freeHead && m_freeBytes > kQuarantineBytes) {
        p = m_freeHead;
        Unpoison(p, m_slot);
        m_freeHead = *LinkOf(p);
        if (!m_freeHead) m_freeTail = nullptr;
        m_freeBytes -= m_slot;
        *MarkOf(p) = 0;
        Poison(p, m_slot);
    } else {
        if ((size_t)(m_end - m_next) < m_slot && !Grow()) throw std::bad_alloc();
        p = m_next;
        m_next += m_slot;
    }
    Unpoison(p, m_size);
    return p;
}

void CSlabs::Give(void* p) noexcept {
    if (!p) return;
    if (!Used()) {
        ::operator delete(p);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
#if VELTO_SLABS_POISONED
    // Poisoned: given back already (a place in use is never poisoned at its start).
    if (__asan_address_is_poisoned(p)) GivenBackTwice(p);
    Unpoison(p, m_slot);
#endif
    if (*MarkOf(p) == GivenBackMark(p)) GivenBackTwice(p);
    *LinkOf(p) = nullptr;
    *MarkOf(p) = GivenBackMark(p);
    if (m_freeTail) {
        Unpoison(m_freeTail, sizeof(void*));
        *LinkOf(m_freeTail) = p;
        Poison(m_freeTail, m_slot);
    } else {
        m_freeHead = p;
    }
    m_freeTail = p;
    m_freeBytes += m_slot;
    Poison(p, m_slot);
}

bool CSlabs::Grow() {
    const size_t bytes =
        std::max(m_slabBytes == 0 ? kFirstSlabBytes : std::min(2 * m_slabBytes, kSlabBytes), m_slot);
    const bool huge = bytes == kSlabBytes;
    // A huge page's slab is cut out of twice its size, on a huge-page boundary.
    const size_t mapped = huge ? 2 * bytes : bytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    uintptr_t start = (uintptr_t)raw;
    if (huge) {
        start = (start + bytes - 1) & ~(uintptr_t)(bytes - 1);
        const uintptr_t end = (uintptr_t)raw + mapped;
        if (start > (uintptr_t)raw) munmap(raw, start - (uintptr_t)raw);
        if (end > start + bytes) munmap((void*)(start + bytes), end - (start + bytes));
        // Refused on a system without huge pages: the slab then takes ordinary ones.
        madvise((void*)start, bytes, MADV_HUGEPAGE);
    }
    // Refused by an older system: the pages then come one by one as they are first touched.
    madvise((void*)start, bytes, MADV_POPULATE_WRITE);
    m_slabBytes = bytes;
    m_next = (char*)start;
    m_end = m_next + bytes;
    // Places not handed out yet are poisoned too.
    Poison(m_next, bytes);
    return true;
}
