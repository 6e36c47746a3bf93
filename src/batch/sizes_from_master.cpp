#include "batch/sizes_from_master.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/icon_extract.h"
#include "entries/icon_reader.h"
#include "icon/generated_entry.h"
#include "icon/make_icon.h"
#include "icon/size_plan.h"
#include "imaging/resample.h"
#include "os/file_sink.h"
#include "os/ordered_jobs.h"
#include "os/usable_cores.h"

namespace kestrova {
namespace {

ListedImage listedImage(const TDataStruct& entry) {
    if (entry.DataType == kPngEntry) {
        return {entry.Width, entry.Height, entry.FileName};
    }
    return {entry.Bitmap.width(), entry.Bitmap.height(), entry.FileName};
}

std::vector<ListedImage> listedImages(EntryList& entries) {
    std::vector<ListedImage> images;
    for (size_t i = 0; i < entries.count(); ++i) {
        images.push_back(listedImage(GetData(entries, i)));
    }
    return images;
}

}  // namespace

RgbaImage shownImage(const TDataStruct& entry) {
    if (entry.DataType == kPngEntry) {
        if (entry.PngData.file() == nullptr) {
            return PngImage::decodeRgba(entry.PngData.span());
        }
        MemorySink bytes;
        writeSharedBytes(bytes, entry.PngData);
        return PngImage::decodeRgba(bytes.take());
    }
    // Written into an icon of its own and read back, a copy of the entry is exactly what its
    // transparency mode makes of it, and the entry keeps what writing changes in an entry.
    std::vector<uint8_t> icon;
    {
        EntryList one;
        AddData(one, std::string(), TDataStruct(entry));
        icon = buildIcon(one);
    }
    EntryList read;
    int imageCounter = 0;
    readIconImages(icon, {entry.FileName}, read, imageCounter);
    return bitmapImageRgba(GetData(read, 0));
}

void addMissingSizes(EntryList& entries, std::span<const int> sizes, int pngFrom) {
    const SizePlan plan = planSizes(listedImages(entries), sizes);
    if (plan.master) {
        const TDataStruct& master = GetData(entries, *plan.master);
        const std::string masterName = entries.name(*plan.master);
        const std::string source = master.FileName;
        const RgbaImage image = shownImage(master);
        // Each size is made from the master alone, so every core makes sizes at once; the
        // entries are added in the plan's order all the same.
        OrderedJobs<int, TDataStruct> made(plan.missing.size(), [&](const int& size) {
            const auto side = static_cast<uint32_t>(size);
            return generatedEntry(resampleRgba(image, side, side), source, pngFrom);
        });
        for (const int size : plan.missing) {
            made.give(size);
        }
        const size_t cores = usableCores();
        made.useWorkers(cores < 2 ? 0 : std::min(cores, plan.missing.size()));
        for (size_t i = 0; i < plan.missing.size(); ++i) {
            OrderedJobs<int, TDataStruct>::Done done = made.take();
            const std::string side = std::to_string(done.job);
            AddData(entries, masterName + " (" + side + "x" + side + ")", std::move(done.result));
        }
    }
    entries.reorder(sizeOrder(listedImages(entries)));
}

}  // namespace kestrova
