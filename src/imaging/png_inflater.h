#pragma once
// The inflaters that check PNG image data, and the CRC-32 of PNG chunks. zlib's inflater is there
// in every build; ISA-L's, about twice as fast on large images, where the build has ISA-L
// (Linux). png_inflater_isal.cpp and png_inflater_zlib.cpp are the two builds' halves.

#include <cstddef>
#include <cstdint>
#include <span>

#include <zlib.h>

namespace kestrova {

/// Inflated data in slices is looked at this size at a time and then dropped.
inline constexpr size_t kInflateSliceSize = size_t{64} << 10;

/// Receives inflated bytes, a slice at a time.
class InflatedSink {
  public:
    virtual ~InflatedSink() = default;
    virtual void take(const uint8_t* data, size_t size) = 0;
};

/// Inflates one zlib stream after another, slice by slice; the inflater checks each stream's
/// adler32 at its end. Faults are thrown as ImageFormatError with libspng's reasons.
class Inflater {
  public:
    /// `sliceBuffer`, kInflateSliceSize bytes, is where the inflated data goes.
    explicit Inflater(uint8_t* sliceBuffer) : m_sliceBuffer(sliceBuffer) {}
    virtual ~Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    /// Starts a new stream. `expectedSize`, the inflated size of a valid stream, bounds the
    /// slice: one byte more than a valid stream yields shows excess data in the first slice.
    void start(uint64_t expectedSize);
    bool ended() const { return m_ended; }
    /// Inflates `input`, the next piece of the stream, into `sink`.
    void feed(std::span<const uint8_t> input, InflatedSink& sink);

  protected:
    struct Step {
        size_t produced = 0;
        bool failed = false;     // the stream is not valid zlib data, or its checksum differs
        bool ended = false;      // the stream ended and its checksum matched
        bool inputLeft = false;  // ... before all input was used
        bool needsInput = false;
    };

  private:
    virtual void reset() = 0;
    virtual void setInput(std::span<const uint8_t> input) = 0;
    virtual Step inflateSlice(std::span<uint8_t> slice) = 0;

    void refusePresetDictionary(std::span<const uint8_t> input);

    uint8_t* m_sliceBuffer;
    std::span<uint8_t> m_slice;
    bool m_ended = false;
    size_t m_headerSeen = 0;  // bytes of the zlib header fed so far, up to its two
};

class ZlibInflater final : public Inflater {
  public:
    explicit ZlibInflater(uint8_t* sliceBuffer);
    ~ZlibInflater() override;

  private:
    void reset() override;
    void setInput(std::span<const uint8_t> input) override;
    Step inflateSlice(std::span<uint8_t> slice) override;

    z_stream m_stream{};
};

/// This thread's fast inflater (ISA-L's), or nullptr where the build has none. Its slice buffer
/// is `sliceBuffer`.
Inflater* fastInflater(uint8_t* sliceBuffer);

/// The CRC-32 (of zlib, gzip and PNG) of the bytes that `previous` was the CRC of, followed by
/// `bytes`; 0 is the CRC of nothing.
uint32_t crc32Update(uint32_t previous, std::span<const uint8_t> bytes);

}  // namespace kestrova
