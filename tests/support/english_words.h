#pragma once
// Finds English words in a message meant for a Japanese user. Names that a Japanese text keeps
// in Latin letters pass: abbreviations in capitals (PNG, CRC, RLE, AND, UTF) and the PNG chunk
// types, whose case is part of the name (tEXt, pHYs).

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::test {

/// The runs of two or more ASCII letters in `text` that hold a lower-case letter and are no PNG
/// chunk type: "end", "of", "stream" in "…。end of stream".
inline std::vector<std::string> englishWords(std::string_view text) {
    static constexpr std::array<std::string_view, 16> kMixedCaseChunkTypes = {
        "tRNS", "cHRM", "gAMA", "iCCP", "sBIT", "sRGB", "tEXt", "zTXt",
        "iTXt", "bKGD", "hIST", "pHYs", "sPLT", "tIME", "oFFs", "eXIf"};
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isLetter(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(i, end - i);
        const bool lowerCase =
            std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (word.size() >= 2 && lowerCase &&
            std::find(kMixedCaseChunkTypes.begin(), kMixedCaseChunkTypes.end(), word) ==
                kMixedCaseChunkTypes.end()) {
            words.emplace_back(word);
        }
        i = end;
    }
    return words;
}

}  // namespace kestrova::test
