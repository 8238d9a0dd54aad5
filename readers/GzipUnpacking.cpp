#include "readers/GzipUnpacking.h"

#include <zlib.h>

namespace quorlin::tolven
{

GzipUnpacking::GzipUnpacking (juce::InputStream& packedBytes) : packed (packedBytes), stream (new z_stream_s{})
{
    // 16 over the window size: the gzip header and trailer, as a Live Set is written.
    if (inflateInit2 (stream.get(), MAX_WBITS + 16) != Z_OK)
    {
        stream.reset();
        ended = damaged = true;
    }
}

GzipUnpacking::~GzipUnpacking()
{
    if (stream != nullptr)
        inflateEnd (stream.get());
}

int GzipUnpacking::read (void* destination, int maxBytes)
{
    if (ended || maxBytes <= 0)
        return 0;

    stream->next_out = static_cast<Bytef*> (destination);
    stream->avail_out = (uInt)maxBytes;

    while (stream->avail_out > 0)
    {
        if (stream->avail_in == 0)
        {
            const auto got = packed.read (input.data(), (int)input.size());

            // The packed bytes stop before their end: what inflated is all there is.
            if (got <= 0)
            {
                ended = true;
                break;
            }

            stream->next_in = input.data();
            stream->avail_in = (uInt)got;
        }

        const auto status = inflate (stream.get(), Z_NO_FLUSH);

        if (status == Z_STREAM_END)
        {
            ended = true;
            break;
        }

        if (status != Z_OK && !(status == Z_BUF_ERROR && stream->avail_in == 0))
        {
            ended = damaged = true;
            break;
        }
    }

    const auto produced = maxBytes - (int)stream->avail_out;
    position += produced;
    return produced;
}

} // namespace quorlin::tolven
