// Objects of one size kept in slabs that the system hands over whole (growing to 2 MB, a huge page
// where it gives one for the asking, else populated at once): a list of ten thousand records
// fetched from the system a page at a time, each page a trap into it, cost more than reading their
// files. A class takes its objects from here through CSlabAllocated.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>

class CSlabs {
public:
    explicit CSlabs(size_t objectSize);
    CSlabs(const CSlabs&) = delete;
    CSlabs& operator=(const CSlabs&) = delete;

    // A place for one object of the size; throws std::bad_alloc when the system has no memory.
    void* Take();
    // A place Take gave, handed out again by a later Take. Slabs are never given back. A place given
    // back twice stops the program, as the ordinary allocator does. Under the address sanitizer a
    // place given back is poisoned (a use of it is reported) and kept from the next Takes a while.
    void Give(void* p) noexcept;

    // False when the process was started with VELTO_SLABS=off: every place then comes from the
    // ordinary allocator (to measure what the slabs gain). Decided once, at the first use.
    static bool Used();

private:
    bool Grow();
    const size_t m_size;
    const size_t m_slot;
    size_t m_slabBytes = 0;  // of the last slab
    std::mutex m_mutex;
    // Places given back, oldest first.
    void* m_freeHead = nullptr;
    void* m_freeTail = nullptr;
    size_t m_freeBytes = 0;
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// A base that makes a class take its objects (of exactly its own size) from slabs of its own:
// class CCust : public CObject, public CSlabAllocated<CCust>.
template <class T>
class CSlabAllocated {
public:
    static void* operator new(size_t size) { return size == sizeof(T) ? Slabs().Take() : ::operator new(size); }
    static void operator delete(void* p, size_t size) noexcept {
        if (size == sizeof(T))
            Slabs().Give(p);
        else
            ::operator delete(p);
    }

private:
    static CSlabs& Slabs() {
        // Never destroyed: objects may outlive every static object.
        static CSlabs* slabs = new CSlabs(sizeof(T));
        return *slabs;
    }
};
