/*
 * Stores printed pages in packed form. Each item keeps only its position, an index into a table of
 * distinct shapes (kind, size, font, alignment, wrap, pen) and an offset into a byte store of
 * length-prefixed texts, with short texts stored once. push_back packs a whole page under the
 * mutex, and operator[] or at rebuild a Page from those tables. Seal drops both lookup indexes:
 * shapes are indexed again on demand, but texts added later are not matched with earlier ones.
 * Blocks of a mebibyte or more come from anonymous mappings where mmap exists, and destroying a
 * large set asks glibc to trim its heap.
 */
#include "platform/window/page_set.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
// Defined only where sys/mman.h exists; it decides whether big blocks are mapped or taken from
// operator new.
#define PAGE_STORAGE_MAPPED 1
#endif

namespace wnd {
namespace {

// Texts stored once however often they recur: short ones (labels, flags, names, dates), up to a
// bound, so the index stays small beside the pages.
constexpr std::size_t kInternedLength = 48;
// Once the index holds this many texts, further short texts are stored again each time they occur.
constexpr std::size_t kInternedTexts = 16384;
// A set this large also asks the heaps to give back what its making left free.
constexpr std::size_t kTrimBytes = std::size_t{4} << 20;
constexpr std::size_t kMappedBytes = std::size_t{1} << 20;

// Counts and offsets are kept as 32 bits; anything larger throws length_error rather than
// wrapping.
std::uint32_t checked32(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("page set too large");
    return static_cast<std::uint32_t>(n);
}

}  // namespace

// A mapped block goes straight back to the system when unmapped, instead of staying in the heap; a
// failed mapping throws bad_alloc as operator new would.
void* AllocatePageStorage(std::size_t bytes) {
#if defined(PAGE_STORAGE_MAPPED)
    if (bytes >= kMappedBytes) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        return block;
    }
#endif
    return ::operator new(bytes);
}

// The caller must pass the same byte count it allocated with: the size alone chooses munmap or
// delete.
void FreePageStorage(void* block, std::size_t bytes) {
#if defined(PAGE_STORAGE_MAPPED)
    if (bytes >= kMappedBytes) {
        munmap(block, bytes);
        return;
    }
#endif
    ::operator delete(block);
}

// Only the source is locked, since the new object is not yet visible to any other thread.
PageList::PageList(const PageList& other) {
    std::lock_guard lock(other.mutex_);
    items_ = other.items_;
    ends_ = other.ends_;
    shapes_ = other.shapes_;
    texts_ = other.texts_;
    shapeIndex_ = other.shapeIndex_;
    textIndex_ = other.textIndex_;
}

PageList::PageList(PageList&& other) noexcept {
    std::lock_guard lock(other.mutex_);
    items_ = std::move(other.items_);
    ends_ = std::move(other.ends_);
    shapes_ = std::move(other.shapes_);
    texts_ = std::move(other.texts_);
    shapeIndex_ = std::move(other.shapeIndex_);
    textIndex_ = std::move(other.textIndex_);
}

PageList& PageList::operator=(const PageList& other) {
    if (this != &other) {
        // Copying first and then moving means only the move assignment ever locks two mutexes.
        PageList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PageList& PageList::operator=(PageList&& other) noexcept {
    if (this == &other) return *this;
    // scoped_lock takes both locks without a deadlock between two threads assigning in opposite
    // directions; the swap leaves the old contents in other.
    std::scoped_lock lock(mutex_, other.mutex_);
    items_.swap(other.items_);
    ends_.swap(other.ends_);
    shapes_.swap(other.shapes_);
    texts_.swap(other.texts_);
    shapeIndex_.swap(other.shapeIndex_);
    textIndex_.swap(other.textIndex_);
    return *this;
}

PageList::~PageList() {
    // Measured before Release empties the tables; sets of 4 MiB or more trim the heap afterwards.
    const bool large = HeldLocked() >= kTrimBytes;
    Release();
#if defined(__GLIBC__)
    if (large) malloc_trim(0);
#else
    (void)large;
#endif
}

void PageList::Release() {
    items_.clear();
    ends_.clear();
    // Swapping with an empty container frees the capacity, which clear would keep.
    std::vector<Shape>().swap(shapes_);
    texts_.clear();
    std::map<Shape, std::uint32_t>().swap(shapeIndex_);
    std::unordered_map<std::string, std::uint32_t>().swap(textIndex_);
}

std::uint32_t PageList::ShapeOf(const PageItem& item) {
    Shape s{item.kind, item.at.width, item.at.height, item.font, item.align, item.wrap, item.pen};
    // After Seal the shapes remain but their index is empty.
    if (shapeIndex_.empty() && !shapes_.empty()) {
        // Sealed before: the index is made again from the shapes kept.
        for (std::size_t i = 0; i < shapes_.size(); ++i) shapeIndex_.emplace(shapes_[i], static_cast<std::uint32_t>(i));
    }
    const auto found = shapeIndex_.find(s);
    if (found != shapeIndex_.end()) return found->second;
    const std::uint32_t index = checked32(shapes_.size());
    shapes_.push_back(s);
    shapeIndex_.emplace(std::move(s), index);
    return index;
}

// A text's length and bytes go whole into one block; a text longer than a block (no page could
// show it) keeps what fits.
std::uint32_t PageList::TextOf(const std::string& whole) {
    // Three length bytes of 7 bits each can express up to 2^21 - 1; a text is cut so that it and
    // its length fit in one block.
    constexpr std::size_t kLongest = decltype(texts_)::kPerBlock - 3;  // 3 bytes say up to 2^21
    const std::string_view text(whole.data(), std::min(whole.size(), kLongest));
    const bool interned = text.size() <= kInternedLength;
    if (interned)
        if (const auto it = textIndex_.find(whole); it != textIndex_.end()) return it->second;
    char length[3];
    std::size_t lengthBytes = 0;
    // The length is written low 7 bits first, with the high bit marking more to follow: 300
    // becomes 0xAC 0x02.
    for (std::size_t n = text.size();; n >>= 7) {
        const auto low = static_cast<unsigned char>(n & 0x7F);
        if (n < 0x80) {
            length[lengthBytes++] = static_cast<char>(low);
            break;
        }
        length[lengthBytes++] = static_cast<char>(low | 0x80);
    }
    const std::size_t at = texts_.reserveRun(lengthBytes + text.size());
    // Checks that the text's end, not only its start, still fits in 32 bits.
    checked32(at + lengthBytes + text.size());
    std::copy(length, length + lengthBytes, texts_.at(at));
    std::copy(text.begin(), text.end(), texts_.at(at + lengthBytes));
    const auto place = static_cast<std::uint32_t>(at);
    if (interned && textIndex_.size() < kInternedTexts) textIndex_.emplace(whole, place);
    return place;
}

std::string PageList::TextAt(std::uint32_t at) const {
    std::size_t length = 0, p = at;
    // Reverses TextOf's length encoding: 0xAC 0x02 gives 44 | 2 << 7 = 300.
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(texts_[p++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    return std::string(&texts_[p], length);
}

void PageList::push_back(const Page& page) {
    // Held while the page is packed (a few microseconds), so a reader never sees part of it.
    std::lock_guard lock(mutex_);
    // Sizes noted so that a failure part-way through the page can be undone.
    const std::size_t before = items_.size(), textsBefore = texts_.size();
    try {
        for (const PageItem& item : page.items) items_.push_back(Item{item.at.x, item.at.y, ShapeOf(item), TextOf(item.text)});
        ends_.push_back(checked32(items_.size()));
    } catch (...) {
        items_.truncate(before);  // a page is added whole or not at all
        texts_.truncate(textsBefore);
        // The whole index is cleared rather than pruned; later texts are simply stored anew.
        textIndex_.clear();       // it may name texts just dropped
        throw;
    }
}

Page PageList::Unpack(std::size_t index) const {
    Page page;
    // ends_ holds running item counts: with ends_ {3, 7}, page 1 is items 3 to 6.
    const std::size_t from = index == 0 ? 0 : ends_[index - 1], to = ends_[index];
    page.items.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const Item& packed = items_[i];
        const Shape& s = shapes_[packed.shape];
        PageItem& item = page.items.emplace_back();
        item.kind = s.kind;
        item.at = {packed.x, packed.y, s.width, s.height};
        item.text = TextAt(packed.text);
        item.font = s.font;
        item.align = s.align;
        item.wrap = s.wrap;
        item.pen = s.pen;
    }
    return page;
}

std::size_t PageList::size() const {
    std::lock_guard lock(mutex_);
    return ends_.size();
}

// No range check here: index must be below size(), unlike at.
const Page PageList::operator[](std::size_t index) const {
    std::lock_guard lock(mutex_);
    return Unpack(index);
}

const Page PageList::at(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= ends_.size()) throw std::out_of_range("no such page");
    return Unpack(index);
}

// Only frees the indexes; pushing pages afterwards still works.
void PageList::Seal() {
    std::map<Shape, std::uint32_t>().swap(shapeIndex_);
    std::unordered_map<std::string, std::uint32_t>().swap(textIndex_);
}

// The caller holds the mutex, or owns the object alone, as the destructor does; the indexes are
// not counted.
std::size_t PageList::HeldLocked() const {
    return items_.size() * sizeof(Item) + ends_.size() * sizeof(std::uint32_t) + shapes_.size() * sizeof(Shape) +
           texts_.size();
}

std::size_t PageList::BytesHeld() const {
    std::lock_guard lock(mutex_);
    return HeldLocked();
}

}  // namespace wnd
