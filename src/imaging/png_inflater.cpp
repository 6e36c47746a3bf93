#include "imaging/png_inflater.h"

#include <spng.h>

#include <algorithm>

#include "imaging/png_stream_check.h"

namespace kestrova {

void Inflater::start(uint64_t expectedSize) {
    m_slice = {m_sliceBuffer,
               static_cast<size_t>(std::min<uint64_t>(kInflateSliceSize, expectedSize + 1))};
    m_ended = false;
    m_headerSeen = 0;
    reset();
}

void Inflater::feed(std::span<const uint8_t> input, InflatedSink& sink) {
    if (m_ended) {
        if (!input.empty()) {
            throwPngFormatError(SPNG_EIDAT_STREAM);  // data after the zlib stream
        }
        return;
    }
    refusePresetDictionary(input);
    setInput(input);
    for (;;) {
        const Step step = inflateSlice(m_slice);
        // What was inflated before a fault in the stream goes to the sink first, so that the
        // first fault in the stream is reported wherever the input was split.
        sink.take(m_slice.data(), step.produced);
        if (step.failed) {
            throwPngFormatError(SPNG_EIDAT_STREAM);
        }
        if (step.ended) {
            m_ended = true;
            if (step.inputLeft) {
                throwPngFormatError(SPNG_EIDAT_STREAM);  // data after the zlib stream
            }
            return;
        }
        if (step.needsInput) {
            return;
        }
    }
}

// A zlib header asking for a preset dictionary (flag FDICT, bit 5 of its second byte), which PNG
// never uses, fails the stream. zlib's inflater refuses it, but ISA-L's passes it over unless the
// header's first six bytes come in one piece, so the flag is checked here.
void Inflater::refusePresetDictionary(std::span<const uint8_t> input) {
    if (m_headerSeen >= 2) {
        return;
    }
    const size_t flagsAt = 1 - m_headerSeen;
    if (input.size() > flagsAt && (input[flagsAt] & 0x20) != 0) {
        throwPngFormatError(SPNG_EIDAT_STREAM);
    }
    m_headerSeen += std::min<size_t>(input.size(), 2 - m_headerSeen);
}

ZlibInflater::ZlibInflater(uint8_t* sliceBuffer) : Inflater(sliceBuffer) {
    if (inflateInit(&m_stream) != Z_OK) {
        throwPngFormatError(SPNG_EZLIB_INIT);
    }
}

ZlibInflater::~ZlibInflater() {
    inflateEnd(&m_stream);
}

void ZlibInflater::reset() {
    inflateReset(&m_stream);
}

void ZlibInflater::setInput(std::span<const uint8_t> input) {
    m_stream.next_in = const_cast<Bytef*>(input.data());
    m_stream.avail_in = static_cast<uInt>(input.size());
}

Inflater::Step ZlibInflater::inflateSlice(std::span<uint8_t> slice) {
    m_stream.next_out = slice.data();
    m_stream.avail_out = static_cast<uInt>(slice.size());
    const int result = inflate(&m_stream, Z_NO_FLUSH);
    Step step;
    step.produced = slice.size() - m_stream.avail_out;
    step.failed = result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR;
    step.ended = result == Z_STREAM_END;
    step.inputLeft = m_stream.avail_in != 0;
    // Z_BUF_ERROR: no progress was possible without more input.
    step.needsInput = result == Z_BUF_ERROR || (m_stream.avail_in == 0 && m_stream.avail_out != 0);
    return step;
}

}  // namespace kestrova
