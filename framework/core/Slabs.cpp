#include "core/Slabs.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// The first slab is small (a program that holds a few records fetches little), each next one twice
// the last, up to a huge page.
constexpr size_t kFirstSlabBytes = 256u << 10;
constexpr size_t kSlabBytes = 2u << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlabsUsed = false;
#else
constexpr bool kSlabsUsed = true;
#endif

}  // namespace

CSlabs::CSlabs(size_t objectSize)
    : m_slot((objectSize + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t)) {}

void* CSlabs::Take() {
    if (!kSlabsUsed) return ::operator new(m_slot);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_free) {
        void* p = m_free;
        m_free = *static_cast<void**>(p);
        return p;
    }
    if ((size_t)(m_end - m_next) < m_slot && !Grow()) throw std::bad_alloc();
    void* p = m_next;
    m_next += m_slot;
    return p;
}

void CSlabs::Give(void* p) noexcept {
    if (!p) return;
    if (!kSlabsUsed) {
        ::operator delete(p);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    *static_cast<void**>(p) = m_free;
    m_free = p;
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
    return true;
}
