// The half of the inflaters for builds with ISA-L (Linux): its inflater is about twice as fast as
// zlib's on large images, and its CRC-32 several times faster.

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <memory>

#include "imaging/png_inflater.h"
#include "os/thread_object.h"

namespace kestrova {
namespace {

class IsalInflater final : public Inflater {
  public:
    explicit IsalInflater(uint8_t* sliceBuffer) : Inflater(sliceBuffer) {}

  private:
    void reset() override {
        isal_inflate_init(m_state.get());
        m_state->crc_flag = ISAL_ZLIB;  // parse the zlib header and check the adler32
    }

    void setInput(std::span<const uint8_t> input) override {
        m_state->next_in = const_cast<uint8_t*>(input.data());
        m_state->avail_in = static_cast<uint32_t>(input.size());
    }

    Step inflateSlice(std::span<uint8_t> slice) override {
        m_state->next_out = slice.data();
        m_state->avail_out = static_cast<uint32_t>(slice.size());
        const int result = isal_inflate(m_state.get());
        Step step;
        if (result != ISAL_DECOMP_OK) {
            // After a fault ISA-L's counts cannot be trusted (the input left has been seen to
            // wrap below 0), nor the bytes it wrote: none are looked at. zlib's inflater checks
            // such a stream again anyway.
            step.failed = true;
            return step;
        }
        step.produced = slice.size() - m_state->avail_out;
        step.ended = m_state->block_state == ISAL_BLOCK_FINISH;
        step.inputLeft = m_state->avail_in != 0;
        step.needsInput = m_state->avail_in == 0 && m_state->avail_out != 0;
        return step;
    }

    std::unique_ptr<inflate_state> m_state{new inflate_state};  // set up by isal_inflate_init
};

}  // namespace

Inflater* fastInflater(uint8_t* sliceBuffer) {
    // One per thread serves every image the thread checks: setting one up for each of many small
    // images costs more than checking them. Each thread passes its own buffer, always the same.
    return &threadObject<IsalInflater>(
        [sliceBuffer] { return std::make_unique<IsalInflater>(sliceBuffer); });
}

uint32_t crc32Update(uint32_t previous, std::span<const uint8_t> bytes) {
    return crc32_gzip_refl(previous, bytes.data(), bytes.size());
}

}  // namespace kestrova
