// Writes the table that converts CP932 (Microsoft's Shift-JIS) to Unicode, as C++ source, from
// glibc's own CP932 converter at build time:
//   cp932_table_generator OUTPUT
// The program then converts list files with the table instead of iconv, which in a statically
// linked executable would have to load glibc's converter modules at run time.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kInvalid = 0xFFFF;  // U+FFFF and U+FFFE are no characters: free as markers
constexpr uint16_t kLead = 0xFFFE;

// The one BMP character that `bytes` convert to as a whole, kLead when they are the start of a
// longer character, kInvalid when the code page refuses them.
uint16_t convert(iconv_t cd, std::string bytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char32_t out[4] = {};
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return errno == EINVAL ? kLead : kInvalid;
    }
    if (sizeof out - outLeft != sizeof(char32_t) || out[0] >= kLead) {
        std::fprintf(stderr, "cp932_table_generator: unexpected conversion\n");
        std::exit(1);
    }
    return static_cast<uint16_t>(out[0]);
}

void writeRow(FILE* file, const uint16_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::fprintf(file, "%s0x%04X,", i % 12 == 0 ? "\n    " : " ", values[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_table_generator OUTPUT\n");
        return 2;
    }
    const iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("cp932_table_generator: iconv_open");
        return 1;
    }
    uint16_t single[256];
    std::vector<uint8_t> leadSlot(256, 0xFF);
    std::vector<std::vector<uint16_t>> doubles;
    for (unsigned lead = 0; lead < 256; ++lead) {
        single[lead] = convert(cd, std::string(1, static_cast<char>(lead)));
        if (single[lead] != kLead) {
            continue;
        }
        leadSlot[lead] = static_cast<uint8_t>(doubles.size());
        std::vector<uint16_t>& row = doubles.emplace_back(256);
        for (unsigned trail = 0; trail < 256; ++trail) {
            const uint16_t c = convert(cd, {static_cast<char>(lead), static_cast<char>(trail)});
            row[trail] = c == kLead ? kInvalid : c;
        }
    }
    iconv_close(cd);

    FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror("cp932_table_generator: fopen");
        return 1;
    }
    std::fprintf(file,
                 "// Generated at build time by cp932_table_generator from glibc's CP932 "
                 "converter.\n"
                 "// 0xFFFE marks a lead byte, 0xFFFF a byte or pair that is no character.\n"
                 "inline constexpr uint16_t kCp932Single[256] = {");
    writeRow(file, single, 256);
    std::fprintf(file,
                 "\n};\n// The row of kCp932Double for each lead byte, 0xFF for others.\n"
                 "inline constexpr uint8_t kCp932LeadSlot[256] = {");
    for (size_t i = 0; i < 256; ++i) {
        std::fprintf(file, "%s%u,", i % 16 == 0 ? "\n    " : " ", leadSlot[i]);
    }
    std::fprintf(file,
                 "\n};\n// By lead byte's slot and trail byte.\n"
                 "inline constexpr uint16_t kCp932Double[%zu][256] = {",
                 doubles.size());
    for (const auto& row : doubles) {
        std::fprintf(file, "\n  {");
        writeRow(file, row.data(), row.size());
        std::fprintf(file, "\n  },");
    }
    std::fprintf(file, "\n};\n");
    return std::fclose(file) == 0 ? 0 : 1;
}
