/*
 * Recognizes and names the files this program writes beside survey records, so that folder
 * listings can leave them out. A name counts as a result file by its extension, or by a numbered
 * log name, with or without a "qk<letters>_" line prefix. The builders and matchers pair up:
 * LineResultFileName makes the prefix that WithoutLineName strips, and CmpGatherFileName makes
 * names that IsCmpGatherFileName accepts.
 */
#include "survey/result_files.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "formats/format_support.h"
#include "platform/numtext.h"

namespace velk {

namespace {

// Compared with the lowercased extension, so each entry must stay lowercase and keep its dot.
constexpr std::string_view kResultExtensions[] = {".vs", ".pvs", ".xml", ".qz4"};

std::string Lower(std::string_view text)
{
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The name a line's copy was made from: what follows "qk<letters>_", else `name`.
std::string_view WithoutLineName(std::string_view name)
{
    const size_t bar = name.find('_');
    // At least one letter is needed between "qk" and the underscore: "qk_x" has bar 2 and comes
    // back whole, while "qkaa_SPAC2DAll.txt" gives "SPAC2DAll.txt".
    if (!name.starts_with("qk") || bar == std::string_view::npos || bar < 3) return name;
    for (size_t i = 2; i < bar; ++i)
        if (!std::isalpha(static_cast<unsigned char>(name[i]))) return name;
    return name.substr(bar + 1);
}

}  // namespace

std::string LineResultFileName(std::string_view lineId, std::string_view name)
{
    return "qk" + std::string(lineId) + "_" + std::string(name);
}

bool IsProgramResultFile(std::string_view name)
{
    const std::string_view base = WithoutLineName(name);
    if (std::find(std::begin(kNumberedLogNames), std::end(kNumberedLogNames), base) != std::end(kNumberedLogNames)) {
        return true;
    }
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    // The extension runs from the name's last dot and is lowercased, so "PROJ.QZ4" matches ".qz4";
    // a name without a dot has no extension to match.
    const std::string extension = Lower(name.substr(dot));
    return std::find(std::begin(kResultExtensions), std::end(kResultExtensions), extension) !=
           std::end(kResultExtensions);
}

std::string CmpGatherFileName(int cmpHundredths, bool coherence)
{
    // %06d pads to six characters, sign included: 200 gives "cmp_000200.sg2" and -150 gives
    // "cmp_-00150.sg2", hence the '-' the matcher allows.
    return FormatC(coherence ? "cmp_%06d.coh" : "cmp_%06d.sg2", cmpHundredths);
}

bool IsCmpGatherFileName(std::string_view name)
{
    constexpr std::string_view kStart = "cmp_";
    // Gathers copied through a FAT stick come back as "CMP_000200.SG2": the name is as
    // case-blind as the extension.
    if (name.size() < kStart.size() + 5 || Lower(name.substr(0, kStart.size())) != kStart) return false;
    const std::string extension = Lower(name.substr(name.size() - 4));
    if (extension != ".sg2" && extension != ".coh") return false;
    // The text between "cmp_" and the four-character extension; the length check leaves at least
    // one character, as in "cmp_7.sg2".
    std::string_view number = name.substr(kStart.size(), name.size() - kStart.size() - 4);
    if (!number.empty() && number.front() == '-') number.remove_prefix(1);
    return !number.empty() &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace velk
