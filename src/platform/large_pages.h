#pragma once
// Large memory pages for loads that build hundreds of MiB: a data file of 100,000 commands becomes
// millions of small heap objects, and with 4 KiB pages most of its load time went to the kernel
// faulting pages in one by one. Where the system offers transparent huge pages on request, the
// heap memory a load grows into and large read buffers are asked for 2 MiB pages instead. Nothing
// here changes what memory holds; where the system declines, everything stays as it was.
//
// Usage:
//   zk::platform::UseOneGrowingHeap();    // in main(), before any thread starts
//   zk::platform::HeapLargePages pages;  // on the thread that loads
//   for (...) { build records; pages.Advise(); }

#include <cstddef>

namespace zk::platform {

// Makes every thread allocate from the process's main heap, and lets that heap grow ahead of use in
// large steps, so that HeapLargePages can ask for large pages before the memory is touched. Meant
// for the editor's main(), before any thread starts (threads started earlier keep their heaps).
void UseOneGrowingHeap();

// Asks for large pages for the main heap's memory that was added since the last call and may not
// have been touched yet. Cheap when the heap has not grown: call it as often as records are built.
class HeapLargePages {
public:
    HeapLargePages();
    void Advise();

private:
    std::size_t FEnd = 0; // the heap is advised up to here (an address)
};

// Asks for large pages for the 2 MiB-aligned part of [data, data + size), memory not yet touched,
// such as a fresh buffer about to be filled by a read. Does nothing for small sizes.
void AdviseLargePages(void* data, std::size_t size);

} // namespace zk::platform
