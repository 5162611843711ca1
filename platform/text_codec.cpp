/*
 * Converts text between CP932 and UTF-8 with iconv, checks UTF-8 by hand, and renders raw bytes
 * for display with unprintable bytes escaped. Convert enlarges its output buffer until iconv has
 * consumed and flushed the whole input. It returns nothing on input that is invalid, cut off or
 * irreversibly replaced. Utf8ToCp932 validates its input with IsValidUtf8 first, and Shown uses
 * the same check to decide whether it splits bytes into characters or treats each one alone.
 */
#include "platform/text_codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <iconv.h>

namespace velk {

namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in)
{
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // The first guess is twice the input plus 16 bytes, so a 10-byte input starts with 36. E2BIG
    // doubles the size.
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t done = 0;
    bool ok = true;
    while (true) {
        char* dst = out.data() + done;
        size_t dstLeft = out.size() - done;
        // A null source flushes any shift state once the input is used up.
        const size_t r = srcLeft > 0 ? ::iconv(cd, &src, &srcLeft, &dst, &dstLeft)
                                     : ::iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        // `done` is recomputed from dstLeft after every call. `dst` is rebuilt from it at the top
        // of the loop because resize may move the buffer.
        done = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1)) {
            // glibc counts characters it replaced as irreversible conversions; refuse them.
            if (r > 0) ok = false;
            if (srcLeft == 0) break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ: invalid or unmappable; EINVAL: cut at the end
        break;
    }
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    // Drops the unused tail of the buffer.
    out.resize(done);
    return out;
}

}  // namespace

std::optional<std::string> TextCodec::Cp932ToUtf8(std::string_view bytes) { return Convert("UTF-8", "CP932", bytes); }

std::optional<std::string> TextCodec::Utf8ToCp932(std::string_view text)
{
    // Checked first, so malformed UTF-8 is refused here whatever the iconv library would do with
    // it.
    if (!IsValidUtf8(text)) return std::nullopt;
    return Convert("CP932", "UTF-8", text);
}

bool TextCodec::IsValidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        // C0 and C1 could only start overlong two-byte forms, and F5 and above would exceed
        // U+10FFFF, so they fall to the final else and are rejected as lead bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned t = p[i + k];
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Rejects overlong three- and four-byte forms and values above U+10FFFF. For example, E0
        // 80 80 decodes to 0, which is below 0x800.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        // UTF-16 surrogate halves are not valid scalar values in UTF-8.
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

std::string TextCodec::Shown(std::string_view bytes, size_t limit)
{
    // Bytes of another encoding show every byte beyond ASCII as an escape, never as a character
    // that a few of them happen to spell in UTF-8.
    const bool utf8 = IsValidUtf8(bytes);
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t len = 1;
        while (utf8 && i + len < bytes.size() && (static_cast<unsigned char>(bytes[i + len]) & 0xC0) == 0x80) ++len;
        // `limit` counts input bytes, not output bytes. A character that would cross it ends the
        // output: with limit 5, a 3-byte character at i = 4 gives 3 > 1 and the loop stops. The
        // min keeps the subtraction from wrapping when i exceeds limit.
        if (len > limit - std::min(i, limit)) break;
        // Escapes each byte from 0x80 up in non-UTF-8 text, and control bytes other than tab and
        // newline, and DEL. For example, 0x1B becomes "\x1B", which is four characters of output.
        if ((!utf8 && c >= 0x80) || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 0x0F]};
        } else {
            out.append(bytes.substr(i, len));
        }
        i += len;
    }
    return out;
}

}  // namespace velk
