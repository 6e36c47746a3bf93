// Reads an icon or cursor file into entries and writes them as a new icon, so that a script can
// hand the result to independent readers. Usage: icon_recompile INPUT OUTPUT
// Exits with 1 and a message on standard error when reading or writing fails.

#include <cstdio>

#include "base/error.h"
#include "entries/icon_reader.h"
#include "icon/make_icon.h"
#include "os/file_io.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_recompile INPUT OUTPUT\n");
        return 2;
    }
    try {
        kestrova::EntryList list;
        int counter = 0;
        kestrova::readIconFile({argv[1]}, list, counter);
        kestrova::MakeIcon(list, kestrova::pathFromUtf8(argv[2]));
    } catch (const kestrova::Error& error) {
        std::fprintf(stderr, "%s: %s\n", error.kind(), error.what());
        return 1;
    }
    return 0;
}
