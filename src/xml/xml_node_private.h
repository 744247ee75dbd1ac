#pragma once
// duROZ internals: how nodes and attributes are stored and allocated. Included only by the
// library's own sources (and tests of these internals); users see xml_node.h and xml_document.h.

#include "xml/xml_node.h"

#include <memory>
#include <vector>

namespace zk::xml {

// Bits of TqxXMLNamedValue::FAlloc.
enum : quint8 {
    kAllocInArena = 1,       // made by a TqxXMLArena: destroyed, never deleted
    kAllocBranchInArena = 2, // nodes only: the node's Branch was made by an arena
    kAllocHeld = 4,          // held by a tree or an attribute list (refused by Add)
};

// Content few nodes have, kept apart so that every node stays small; created on first write.
struct TqxXMLNode::RareData {
    QString CData;
    TqxXMLByteStream Bytes;
};

// What only some nodes have: attributes, children and rare content. Leaves without attributes,
// most of a document's nodes, have none and pay one pointer for it.
struct TqxXMLNode::Branch {
    Branch() = default;
    explicit Branch(TqxXMLArena* arena) : Kids(TqxXMLListAlloc<TqxXMLNodePtr>(arena)) {}
    TqxXMLAttrs Attrs;
    TqxXMLNodeList Kids;
    std::unique_ptr<RareData> Rare;
};

inline TqxXMLNode::Branch& TqxXMLNode::Br() {
    if (!FBranch)
        FBranch = new Branch;
    return *FBranch;
}
inline const TqxXMLNode::Branch& TqxXMLNode::BrC() const {
    return FBranch ? *FBranch : EmptyBranch();
}
inline TqxXMLNodeList& TqxXMLNode::Kids() {
    return Br().Kids;
}
inline bool TqxXMLNode::HasRare() const {
    return FBranch && FBranch->Rare;
}
inline TqxXMLNode::RareData& TqxXMLNode::Rare() {
    Branch& b = Br();
    if (!b.Rare)
        b.Rare = std::make_unique<RareData>();
    return *b.Rare;
}

// The nodes and attributes a parse creates, allocated from large blocks of one document instead
// of one heap object each, and freed block by block. Owners hold them in the usual unique_ptrs:
// deleting one only runs its destructor. The document resets its arena only when its tree is
// empty, and keeps the arena alive longer than the tree.
class TqxXMLArena {
public:
    TqxXMLArena() = default;
    TqxXMLArena(const TqxXMLArena&) = delete;
    TqxXMLArena& operator=(const TqxXMLArena&) = delete;

    // A node or attribute for a tree: marked held from the start.
    TqxXMLNode* NewNode();
    TqxXMLAttr* NewAttr();
    // Gives `node` its attribute and child lists, unless it has them: from this arena when the
    // node is from it.
    void GiveBranch(TqxXMLNode* node) {
        if (!node->FBranch)
            MakeBranch(node);
    }
    // Destroys `node` (taken from its owner) and everything under it, and keeps the memory of
    // what came from this arena for its next objects: a parse that drops what it has read (a
    // callback's skip) runs in the memory of what it dropped.
    void Recycle(TqxXMLNode* node) noexcept;
    // Memory for a child list (TqxXMLListAlloc); large lists live on the heap.
    void* AllocateList(std::size_t bytes);
    void FreeList(void* p, std::size_t bytes) noexcept;
    // Frees every block; none of their objects may be alive.
    void Reset();
    // Bytes held in blocks.
    std::size_t Capacity() const { return FCapacity; }

private:
    void* Allocate(std::size_t size);
    void Free(void* p, std::size_t size) noexcept;
    static constexpr std::size_t kFreeLists = 16; // sizes up to 128 bytes, by 8
    // Child lists: sizes rounded up to a power of two from 32 bytes to 64 KB, one free list each.
    static constexpr int kListMinShift = 5;
    static constexpr int kListMaxShift = 16;
    static int ListClass(std::size_t bytes);
    void* Bump(std::size_t size);
    void* BumpNewBlock(std::size_t size);
    void MakeBranch(TqxXMLNode* node);

    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    void* FFree[kFreeLists] = {};
    void* FListFree[kListMaxShift + 1] = {};
    std::byte* FNext = nullptr;
    std::size_t FLeft = 0;
    std::size_t FCapacity = 0;
};

inline void* TqxXMLArena::Allocate(std::size_t size) {
    // Nodes and attributes need no more than pointer alignment (checked below); sizes are rounded
    // to it, so every object of a block stays aligned.
    constexpr std::size_t kAlign = alignof(void*);
    static_assert(alignof(TqxXMLNode) <= kAlign && alignof(TqxXMLAttr) <= kAlign);  // and Branch
    size = (size + kAlign - 1) / kAlign * kAlign;
    if (size / kAlign < kFreeLists) {
        if (void* p = FFree[size / kAlign]) {
            FFree[size / kAlign] = *static_cast<void**>(p);
            return p;
        }
    }
    return Bump(size);
}

inline void* TqxXMLArena::Bump(std::size_t size) {
    if (FLeft < size) [[unlikely]]
        return BumpNewBlock(size);
    void* p = FNext;
    FNext += size;
    FLeft -= size;
    return p;
}

inline TqxXMLNode* TqxXMLArena::NewNode() {
    auto* n = new (Allocate(sizeof(TqxXMLNode))) TqxXMLNode();
    n->FAlloc = kAllocInArena | kAllocHeld;
    return n;
}

// Frees a list of nodes and all their descendants without recursion.
void DestroyNodes(TqxXMLNodeList&& nodes);

} // namespace zk::xml
