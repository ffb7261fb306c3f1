/*
 * Converts packed decimal bytes to and from exact scaled integers, and scaled integers to and from
 * text. The byte functions read the sign from the high nibble of the first byte and digits from
 * every later nibble. The text functions work on an unsigned magnitude and apply the sign last.
 */
#include "platform/runtime/decimal.h"

#include <cctype>
#include <limits>

namespace rt {

std::int64_t packedDecimalScaled(const unsigned char* bytes, std::size_t size) {
    if (size == 0) return 0;
    std::int64_t v = 0;
    // Nibble 0 is the sign and is skipped; even indexes take a byte's high nibble, odd its low
    // one. {0xD1,0x23} gives digits 1,2,3 and sign 0xD, so -123.
    for (std::size_t i = 1; i < 2 * size; ++i) {
        const int nib = (i % 2 == 0) ? (bytes[i / 2] >> 4) : (bytes[i / 2] & 0x0F);
        v = v * 10 + (nib > 9 ? 0 : nib);
    }
    return (bytes[0] >> 4) == 0xD ? -v : v;
}

bool setPackedDecimalScaled(unsigned char* bytes, std::size_t size, std::int64_t value) {
    if (size == 0 || size > kMaxPackedDecimalBytes) return false;
    const bool neg = value < 0;
    // Negating value+1 and adding 1 back keeps the most negative int64 from overflowing.
    std::uint64_t a = neg ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    std::uint64_t max = 1;
    // max is 10^(digit count); 9 bytes give 10^17, well inside uint64.
    for (std::size_t i = 0; i < 2 * size - 1; ++i) max *= 10;
    if (a > max - 1) return false;
    unsigned char out[kMaxPackedDecimalBytes] = {};
    // Fills from the last digit back to nibble 1; out starts zeroed, so OR builds each byte from
    // its two nibbles.
    for (std::size_t i = 2 * size - 1; i >= 1; --i) {
        const auto d = static_cast<unsigned char>(a % 10);
        a /= 10;
        out[i / 2] = static_cast<unsigned char>(out[i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
    if (neg) out[0] = static_cast<unsigned char>(out[0] | 0xD0);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = out[i];
    return true;
}

void setPackedDecimalTooLarge(unsigned char* bytes, std::size_t size, bool negative) {
    if (size == 0) return;
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0xFF;
    // The first byte keeps the sign nibble with 0xF as its first digit.
    bytes[0] = negative ? 0xDF : 0x0F;
}

bool packedDecimalTooLarge(const unsigned char* bytes, std::size_t size) {
    if (size == 0) return false;
    for (std::size_t i = 1; i < 2 * size; ++i)
        if (((i % 2 == 0) ? (bytes[i / 2] >> 4) : (bytes[i / 2] & 0x0F)) != 0x0F) return false;
    return true;
}

std::string scaledToText(std::int64_t scaled, int places) {
    const bool neg = scaled < 0;
    std::uint64_t a = neg ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    // Digits least significant first, then reversed: at least places+1 of them.
    char buf[48];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + a % 10);
        a /= 10;
        if (n == places) buf[n++] = '.';
    } while (a != 0 || n <= places + (places > 0 ? 1 : 0) - 1 || (places > 0 && n <= places + 1));
    std::string out;
    if (neg && scaled != 0) out += '-';
    for (int i = n - 1; i >= 0; --i) out += buf[i];
    return out;
}

std::optional<std::int64_t> textToScaled(const std::string& text, int places) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    std::uint64_t v = 0;
    int frac = 0;
    bool any = false, point = false, roundUp = false;
    // Checking v against this before each multiply keeps v inside uint64; the check at the end
    // rejects anything above int64.
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / 10;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        any = true;
        // Only the first surplus decimal decides rounding: "12.345" at 2 places keeps 1234, then
        // rounds to 1235.
        if (point && frac >= places) {
            if (frac == places) roundUp = c >= '5';
            ++frac;
            continue;
        }
        if (v > kLimit) return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) ++frac;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    // Fails on no digits (such as "." alone) or on anything after trailing blanks.
    if (!any || i != text.size()) return std::nullopt;
    // Supplies missing decimals: "7" at 2 places becomes 700.
    for (; frac < places; ++frac) {
        if (v > kLimit) return std::nullopt;
        v *= 10;
    }
    if (roundUp) ++v;
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    const auto s = static_cast<std::int64_t>(v);
    return neg ? -s : s;
}

}  // namespace rt
