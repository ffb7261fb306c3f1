#pragma once
// Printed pages as the report engine makes them and the presenters draw or print them: items placed
// in thousandths of an inch from the paper's top-left corner. Texts are UTF-8 here, as everything a
// presenter receives.
//
// A long report has tens of thousands of pages, so a set keeps them packed (`PageList`): each item
// is a position, an index into the set's few distinct shapes (kind, size, font, alignment, pen) and
// the place of its text in one arena, where a text already seen is stored once. A page is unpacked
// into plain `Page` items when it is read, which costs no more than drawing it.
//
// A set may be read while its report still adds pages to it (the preview shows page 1 while the
// rest is laid out): the list grows in blocks that never move, and one lock makes each page added
// appear whole to every reader.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/window/control.h"

namespace wnd {

struct PageFont {
    std::string name = "Arial";
    int points = 10;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const PageFont&, const PageFont&) = default;
    friend auto operator<=>(const PageFont&, const PageFont&) = default;
};

struct PageItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    Rect at;            // 1/1000 in; a line runs from (x, y) to (x + width, y + height)
    std::string text;
    PageFont font;
    char align = 'L';   // L, R or C within the rectangle
    bool wrap = false;  // a text block: broken into lines at its width, cut off at its height
    int pen = 10;       // lines and the edges of boxes, 1/1000 in
};

struct Page {
    std::vector<PageItem> items;
};

// Storage for packed pages: blocks of a megabyte or more come straight from the system and go
// back to it when freed, whichever thread's heap they would have come from (glibc keeps freed
// memory at the top of a thread's heap, and a closed preview would leave the process larger).
void* AllocatePageStorage(std::size_t bytes);
void FreePageStorage(void* block, std::size_t bytes);


// Elements added at the end in blocks of a fixed size that never move once made, so the list grows
// with what it holds (no copy into a larger block, no block twice the size for a while).
template <class T, std::size_t PerBlock>
class Blocks {
    static_assert(std::is_trivially_copyable_v<T>, "blocks hold plain bytes");

public:
    static constexpr std::size_t kPerBlock = PerBlock;
    Blocks() = default;
    Blocks(const Blocks& other) { *this = other; }
    Blocks& operator=(const Blocks& other);
    Blocks(Blocks&& other) noexcept { swap(other); }
    Blocks& operator=(Blocks&& other) noexcept {
        Blocks(std::move(other)).swap(*this);
        return *this;
    }
    ~Blocks() { clear(); }
    void swap(Blocks& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
    }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return blocks_[i / PerBlock][i % PerBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / PerBlock][i % PerBlock]; }
    T* at(std::size_t i) { return &(*this)[i]; }
    // Room for n more in the block being filled (a new block when none is left).
    std::size_t room() const { return size_ == blocks_.size() * PerBlock ? 0 : blocks_.size() * PerBlock - size_; }
    void push_back(const T& value) {
        if (!room()) grow();
        (*this)[size_++] = value;
    }
    // n elements, whole within one block: the rest of the block being filled is skipped when
    // they do not fit there. Returns the index of the first. n <= PerBlock.
    std::size_t reserveRun(std::size_t n) {
        if (room() < n) {
            if (room()) size_ = blocks_.size() * PerBlock;
            grow();
        }
        const std::size_t at = size_;
        size_ += n;
        return at;
    }
    void truncate(std::size_t n) {
        if (n < size_) size_ = n;
    }
    void clear();

private:
    void grow();
    std::vector<T*> blocks_;
    std::size_t size_ = 0;
};

template <class T, std::size_t PerBlock>
Blocks<T, PerBlock>& Blocks<T, PerBlock>::operator=(const Blocks& other) {
    if (this == &other) return *this;
    Blocks copy;
    for (std::size_t from = 0; from < other.size_; from += PerBlock) {
        copy.grow();
        const std::size_t n = std::min(PerBlock, other.size_ - from);
        std::copy(other.blocks_[from / PerBlock], other.blocks_[from / PerBlock] + n, copy.blocks_.back());
        copy.size_ = from + n;
    }
    swap(copy);
    return *this;
}

template <class T, std::size_t PerBlock>
void Blocks<T, PerBlock>::grow() {
    T* block = static_cast<T*>(AllocatePageStorage(PerBlock * sizeof(T)));
    try {
        blocks_.push_back(block);
    } catch (...) {
        FreePageStorage(block, PerBlock * sizeof(T));
        throw;
    }
}

template <class T, std::size_t PerBlock>
void Blocks<T, PerBlock>::clear() {
    for (T* b : blocks_) FreePageStorage(b, PerBlock * sizeof(T));
    blocks_.clear();
    blocks_.shrink_to_fit();
    size_ = 0;
}

// The pages of a set, packed. Read like a vector of pages (each read unpacks a copy); pages are
// only ever added at the end, never changed in place. One thread may add pages while others read:
// a reader sees each page whole, or not yet.
class PageList {
public:
    class const_iterator {
    public:
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const PageList* list, std::size_t index) : list_(list), index_(index) {}
        const Page operator*() const { return (*list_)[index_]; }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++index_; return was; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        const PageList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    // The pages added so far.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Page `index` unpacked (from 0); const, so an edit of the copy cannot be mistaken for one of the page.
    const Page operator[](std::size_t index) const;
    const Page at(std::size_t index) const;  // throws std::out_of_range past the last page
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(const Page& page);
    // Drops what adding pages needed (the indexes of shapes and texts seen); pages may still be
    // added after.
    void Seal();
    // The bytes the packed pages take.
    std::size_t BytesHeld() const;

    PageList() = default;
    PageList(const PageList& other);
    PageList(PageList&& other) noexcept;
    PageList& operator=(const PageList& other);
    PageList& operator=(PageList&& other) noexcept;
    ~PageList();

private:
    struct Shape {
        PageItem::Kind kind = PageItem::Kind::Text;
        int width = 0, height = 0;
        PageFont font;
        char align = 'L';
        bool wrap = false;
        int pen = 10;
        friend auto operator<=>(const Shape&, const Shape&) = default;
    };
    struct Item {
        std::int32_t x = 0, y = 0;
        std::uint32_t shape = 0;  // into shapes_
        std::uint32_t text = 0;   // into texts_: the length (7 bits a byte, low first), then the bytes
    };
    std::uint32_t ShapeOf(const PageItem& item);
    std::uint32_t TextOf(const std::string& text);
    std::string TextAt(std::uint32_t at) const;
    Page Unpack(std::size_t index) const;  // with mutex_ held
    void Release();
    std::size_t HeldLocked() const;

    // Blocks of a megabyte: each comes straight from the system and holds memory only where written.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    mutable std::mutex mutex_;  // held to add a page and to read one; the indexes are the adder's alone
    Blocks<Item, kBlockBytes / sizeof(Item)> items_;                   // every page's, page after page
    Blocks<std::uint32_t, kBlockBytes / sizeof(std::uint32_t)> ends_;  // where each page's items end in items_
    std::vector<Shape> shapes_;
    Blocks<char, kBlockBytes> texts_;  // a text lies whole within one block
    // While pages are added.
    std::map<Shape, std::uint32_t> shapeIndex_;
    std::unordered_map<std::string, std::uint32_t> textIndex_;
};

// The title and paper are set before a set is shared; its pages may grow after (Report::SharePages).
struct PageSet {
    std::string title;
    int paperWidth = 8500, paperHeight = 11000;  // 1/1000 in (US Letter)
    PageList pages;
};

}  // namespace wnd
