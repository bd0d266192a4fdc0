#include "core/Slabs.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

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
    // Twice the size, so that a slab on a huge-page boundary can be cut out of it.
    void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    const uintptr_t start = ((uintptr_t)raw + kSlabBytes - 1) & ~(uintptr_t)(kSlabBytes - 1);
    const uintptr_t end = (uintptr_t)raw + 2 * kSlabBytes;
    if (start > (uintptr_t)raw) munmap(raw, start - (uintptr_t)raw);
    if (end > start + kSlabBytes) munmap((void*)(start + kSlabBytes), end - (start + kSlabBytes));
    // Either may be refused (a system without huge pages, an older kernel): the pages then come
    // one by one as they are first touched.
    madvise((void*)start, kSlabBytes, MADV_HUGEPAGE);
    madvise((void*)start, kSlabBytes, MADV_POPULATE_WRITE);
    m_next = (char*)start;
    m_end = m_next + kSlabBytes;
    return true;
}
