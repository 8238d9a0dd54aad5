/*
 * Makes a still MP4 video: one picture stored as a single H.264 frame of raw samples, shown for
 * the whole duration. The bit writer puts together two parameter sets and the slice, nalUnit
 * escapes each of them, and the box helpers wrap the results in the MP4 structure. The parameter
 * sets go into the movie box and the slice into the media data. Fields of the slice header depend
 * on values in both parameter sets, so these functions have to change together.
 */
#include "resources/tools/StillVideo.h"

#include <vector>

namespace quorlin::tolven::resources
{
namespace
{
    using Bytes = std::vector<juce::uint8>;

    /** The bit writer of H.264's syntax: fixed-width fields and Exp-Golomb codes. */
    class Bits
    {
    public:
        // Bits fill a byte from the high end. Fewer than eight wait in `current` and reach `bytes`
        // only once alignWithZeros or finish fills the byte up.
        void bit (int b)
        {
            current = juce::uint8 ((current << 1) | (b & 1));

            if (++filled == 8)
            {
                bytes.push_back (current);
                current = 0;
                filled = 0;
            }
        }

        void bits (juce::uint32 value, int count)
        {
            for (int i = count - 1; i >= 0; --i)
                bit (int ((value >> i) & 1));
        }

        // Writes value + 1 in binary after as many zeros as it has digits beyond the first. For 3
        // that is 4, or 100, with `length` 2, so the output is 00100; 0 becomes a single 1.
        void ue (juce::uint32 value)
        {
            const auto coded = value + 1;
            int length = 0;

            while ((coded >> length) > 1)
                ++length;

            bits (0, length);
            bits (coded, length + 1);
        }

        // Folds signed numbers into unsigned ones, positive before negative: 0, 1, -1, 2, -2
        // become 0, 1, 2, 3, 4.
        void se (int value) { ue (value <= 0 ? juce::uint32 (-2 * value) : juce::uint32 (2 * value - 1)); }

        void alignWithZeros()
        {
            while (filled != 0)
                bit (0);
        }

        void byte (juce::uint8 value) { bits (value, 8); }

        /** rbsp_trailing_bits: a stop bit, then zeros to the byte's end. */
        Bytes finish()
        {
            // The stop bit is written even on a byte boundary, where it adds a whole 0x80 byte, so
            // the last byte is never zero. The bytes are then moved out: a writer serves for one
            // unit.
            bit (1);
            alignWithZeros();
            return std::move (bytes);
        }

    private:
        Bytes bytes;
        juce::uint8 current = 0;
        int filled = 0;
    };

    /** A NAL unit: its header byte, then the payload with emulation prevention (no 00 00 0x
        with x below 4 may appear inside it). */
    Bytes nalUnit (juce::uint8 header, const Bytes& payload)
    {
        Bytes out{header};
        int zeros = 0;

        for (const auto b : payload)
        {
            // The payload 00 00 01 becomes 00 00 03 01, which a decoder undoes. The count starts
            // again after the inserted 3, so a long run of zeros gets a 3 after every second one.
            if (zeros >= 2 && b <= 3)
            {
                out.push_back (3);
                zeros = 0;
            }

            out.push_back (b);
            zeros = b == 0 ? zeros + 1 : 0;
        }

        return out;
    }

    // These go into both the sequence parameter set and the avcC box, which have to agree. Level
    // 3.0 allows frames of up to 1620 macroblocks; 384 by 224 pixels make 24 * 14 = 336.
    constexpr int profileBaseline = 66;
    constexpr int constrainedBaseline = 0xc0; // constraint_set0 and constraint_set1
    constexpr int level30 = 30;

    // Sizes are in macroblocks and written less one, so 24 across is stored as 23; both must be at
    // least 1. With cropping off, the shown picture is exactly these whole macroblocks.
    Bytes sequenceParameters (int widthMbs, int heightMbs)
    {
        Bits b;
        b.byte (profileBaseline);
        b.byte (constrainedBaseline);
        b.byte (level30);
        b.ue (0);  // seq_parameter_set_id
        b.ue (0);  // log2_max_frame_num_minus4
        b.ue (2);  // pic_order_cnt_type: order follows decoding
        b.ue (1);  // max_num_ref_frames
        b.bit (0); // gaps_in_frame_num_value_allowed_flag
        b.ue (juce::uint32 (widthMbs - 1));
        b.ue (juce::uint32 (heightMbs - 1));
        b.bit (1); // frame_mbs_only_flag
        b.bit (1); // direct_8x8_inference_flag
        b.bit (0); // frame_cropping_flag
        b.bit (0); // vui_parameters_present_flag
        return nalUnit (0x67, b.finish());
    }

    Bytes pictureParameters()
    {
        Bits b;
        b.ue (0);      // pic_parameter_set_id
        b.ue (0);      // seq_parameter_set_id
        b.bit (0);     // entropy_coding_mode_flag: CAVLC
        b.bit (0);     // bottom_field_pic_order_in_frame_present_flag
        b.ue (0);      // num_slice_groups_minus1
        b.ue (0);      // num_ref_idx_l0_default_active_minus1
        b.ue (0);      // num_ref_idx_l1_default_active_minus1
        b.bit (0);     // weighted_pred_flag
        b.bits (0, 2); // weighted_bipred_idc
        b.se (0);      // pic_init_qp_minus26
        b.se (0);      // pic_init_qs_minus26
        b.se (0);      // chroma_qp_index_offset
        // Makes the slice header carry disable_deblocking_filter_idc; with 0 here, pictureSlice
        // would have to leave that field out.
        b.bit (1);     // deblocking_filter_control_present_flag
        b.bit (0);     // constrained_intra_pred_flag
        b.bit (0);     // redundant_pic_cnt_present_flag
        return nalUnit (0x68, b.finish());
    }

    // The lower bound of 1 keeps zero bytes out of the samples, so nalUnit finds no runs of zeros
    // to escape among them.
    juce::uint8 clampSample (float value)
    {
        return juce::uint8 (juce::jlimit (1, 255, juce::roundToInt (value)));
    }

    /** One IDR picture whose macroblocks all carry their samples as they are (I_PCM). */
    Bytes pictureSlice (const juce::Image& picture)
    {
        const int widthMbs = picture.getWidth() / 16, heightMbs = picture.getHeight() / 16;
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

        Bits b;
        b.ue (0);      // first_mb_in_slice
        b.ue (7);      // slice_type: I, and so are all slices of the picture
        b.ue (0);      // pic_parameter_set_id
        // Four bits wide because log2_max_frame_num_minus4 is 0 in the sequence parameter set. No
        // picture order field comes after idr_pic_id, since pic_order_cnt_type is 2.
        b.bits (0, 4); // frame_num
        b.ue (0);      // idr_pic_id
        b.bit (0);     // no_output_of_prior_pics_flag
        b.bit (0);     // long_term_reference_flag
        b.se (0);      // slice_qp_delta
        b.ue (1);      // disable_deblocking_filter_idc: the samples are exact

        // BT.601 studio range.
        const auto luma = [] (juce::Colour c)
        { return 16.0f + 65.481f * c.getFloatRed() + 128.553f * c.getFloatGreen() + 24.966f * c.getFloatBlue(); };
        const auto blueDifference = [] (juce::Colour c)
        { return 128.0f - 37.797f * c.getFloatRed() - 74.203f * c.getFloatGreen() + 112.0f * c.getFloatBlue(); };
        const auto redDifference = [] (juce::Colour c)
        { return 128.0f + 112.0f * c.getFloatRed() - 93.786f * c.getFloatGreen() - 18.214f * c.getFloatBlue(); };

        using Difference = float (*) (juce::Colour);
        const Difference differences[] = {blueDifference, redDifference};

        for (int my = 0; my < heightMbs; ++my)
        {
            for (int mx = 0; mx < widthMbs; ++mx)
            {
                b.ue (25); // mb_type I_PCM
                // Raw samples must start on a byte boundary. After the first macroblock, the
                // type's nine bits and seven zeros take two bytes, so each later macroblock is 2 +
                // 256 + 2 * 64 = 386 bytes.
                b.alignWithZeros();

                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        b.byte (clampSample (luma (pixels.getPixelColour (mx * 16 + x, my * 16 + y))));

                for (const auto difference : differences)
                {
                    for (int y = 0; y < 8; ++y)
                    {
                        for (int x = 0; x < 8; ++x)
                        {
                            float sum = 0;

                            // Chroma has half the resolution each way, so one sample is the mean
                            // of a 2 by 2 block: `k & 1` steps across and `k >> 1` steps down.
                            for (int k = 0; k < 4; ++k)
                                sum += difference (
                                    pixels.getPixelColour (mx * 16 + x * 2 + (k & 1), my * 16 + y * 2 + (k >> 1)));

                            b.byte (clampSample (sum / 4.0f));
                        }
                    }
                }
            }
        }

        return nalUnit (0x65, b.finish());
    }

    // --- the MP4 boxes ---------------------------------------------------------------------

    void put32 (Bytes& out, juce::uint32 v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back (juce::uint8 (v >> shift));
    }

    void put16 (Bytes& out, juce::uint32 v)
    {
        out.push_back (juce::uint8 (v >> 8));
        out.push_back (juce::uint8 (v));
    }

    void putText (Bytes& out, const char* text)
    {
        for (; *text != 0; ++text)
            out.push_back (juce::uint8 (*text));
    }

    // The size counts its own four bytes and the type's, so an empty box says 8. `type` must have
    // four characters. Parts can be boxes themselves, so nested calls build the tree from the
    // inside out.
    Bytes box (const char* type, std::initializer_list<Bytes> parts)
    {
        Bytes content;

        for (auto& part : parts)
            content.insert (content.end(), part.begin(), part.end());

        Bytes out;
        put32 (out, juce::uint32 (content.size() + 8));
        putText (out, type);
        out.insert (out.end(), content.begin(), content.end());
        return out;
    }

    Bytes fields (std::initializer_list<juce::uint32> words)
    {
        Bytes out;

        for (const auto w : words)
            put32 (out, w);

        return out;
    }

    Bytes unitMatrix()
    {
        return fields ({0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000});
    }

    // Sample size and offset fill fixed 32-bit fields, so the box's length does not change with
    // them; mp4Of relies on this. Times are in thousandths of a second, and the movie, the track,
    // the media and the one sample share the same duration.
    Bytes movie (int width, int height, int durationMs, const Bytes& sps, const Bytes& pps, juce::uint32 sampleSize,
                 juce::uint32 sampleOffset)
    {
        constexpr juce::uint32 timescale = 1000;
        const auto duration = juce::uint32 (durationMs);

        Bytes mvhd = fields ({0, 0, 0, timescale, duration, 0x00010000});
        put16 (mvhd, 0x0100);
        mvhd.resize (mvhd.size() + 10, 0);
        const auto matrix = unitMatrix();
        mvhd.insert (mvhd.end(), matrix.begin(), matrix.end());
        mvhd.resize (mvhd.size() + 24, 0);
        put32 (mvhd, 2); // next track id

        Bytes tkhd = fields ({0x00000003, 0, 0, 1, 0, duration, 0, 0});
        put32 (tkhd, 0); // layer, alternate group
        put32 (tkhd, 0); // volume, reserved
        tkhd.insert (tkhd.end(), matrix.begin(), matrix.end());
        // Width and height are in 16.16 fixed point: 384 becomes 0x01800000.
        put32 (tkhd, juce::uint32 (width) << 16);
        put32 (tkhd, juce::uint32 (height) << 16);

        Bytes mdhd = fields ({0, 0, 0, timescale, duration});
        put16 (mdhd, 0x55c4); // "und"
        put16 (mdhd, 0);

        Bytes hdlr = fields ({0, 0});
        putText (hdlr, "vide");
        hdlr.resize (hdlr.size() + 12, 0);
        putText (hdlr, "VideoHandler");
        hdlr.push_back (0);

        // The 0xff ends in the bits 11, which say that NAL lengths take 3 + 1 = 4 bytes, matching
        // the put32 before the slice in mp4Of. The 0xe1 ends in the count of sequence parameter
        // sets, 1.
        Bytes avcC{1,   juce::uint8 (profileBaseline), juce::uint8 (constrainedBaseline), juce::uint8 (level30), 0xff,
                   0xe1};
        put16 (avcC, juce::uint32 (sps.size()));
        avcC.insert (avcC.end(), sps.begin(), sps.end());
        avcC.push_back (1);
        put16 (avcC, juce::uint32 (pps.size()));
        avcC.insert (avcC.end(), pps.begin(), pps.end());

        Bytes avc1 (6, 0);
        put16 (avc1, 1); // data reference index
        avc1.resize (avc1.size() + 16, 0);
        put16 (avc1, juce::uint32 (width));
        put16 (avc1, juce::uint32 (height));
        put32 (avc1, 0x00480000); // 72 dpi
        put32 (avc1, 0x00480000);
        put32 (avc1, 0);
        put16 (avc1, 1); // frames per sample
        Bytes name (32, 0);
        avc1.insert (avc1.end(), name.begin(), name.end());
        put16 (avc1, 0x0018);
        put16 (avc1, 0xffff);

        Bytes dref = fields ({0, 1});
        const auto url = box ("url ", {fields ({1})});
        dref.insert (dref.end(), url.begin(), url.end());

        // The tables describe one sample: it lasts the whole duration, is a sync sample and sits
        // alone in the one chunk. The zero before the count in "stsz" means that sizes are listed
        // one by one.
        return box (
            "moov",
            {box ("mvhd", {mvhd}),
             box ("trak",
                  {box ("tkhd", {tkhd}),
                   box ("mdia",
                        {box ("mdhd", {mdhd}), box ("hdlr", {hdlr}),
                         box ("minf", {box ("vmhd", {fields ({1, 0, 0})}), box ("dinf", {box ("dref", {dref})}),
                                       box ("stbl", {
                                                        box ("stsd", {fields ({0, 1}),
                                                                      box ("avc1", {avc1, box ("avcC", {avcC})})}),
                                                        box ("stts", {fields ({0, 1, 1, duration})}),
                                                        box ("stss", {fields ({0, 1, 1})}),
                                                        box ("stsc", {fields ({0, 1, 1, 1, 1})}),
                                                        box ("stsz", {fields ({0, 0, 1, sampleSize})}),
                                                        box ("stco", {fields ({0, 1, sampleOffset})}),
                                                    })})})})});
    }
} // namespace

juce::MemoryBlock StillVideo::mp4Of (const juce::Image& picture, int durationMs)
{
    // Both sides must be multiples of 16, as the divisions by 16 drop what is left over.
    jassert (picture.getWidth() % 16 == 0 && picture.getHeight() % 16 == 0);

    const auto sps = sequenceParameters (picture.getWidth() / 16, picture.getHeight() / 16);
    const auto pps = pictureParameters();
    const auto slice = pictureSlice (picture);

    // A sample is its NAL units, each after its length in four bytes.
    Bytes sample;
    put32 (sample, juce::uint32 (slice.size()));
    sample.insert (sample.end(), slice.begin(), slice.end());

    Bytes ftyp;
    putText (ftyp, "isom");
    put32 (ftyp, 512);
    putText (ftyp, "isomiso2avc1mp41");
    const auto fileType = box ("ftyp", {ftyp});

    // The sample's place depends on the movie box's size, which does not depend on the place.
    const auto probe = movie (picture.getWidth(), picture.getHeight(), durationMs, sps, pps, 0, 0);
    // Counted from the file's start: 32 bytes of "ftyp", the movie box, then 8 for the "mdat"
    // header, which is where the sample's length field begins.
    const auto offset = juce::uint32 (fileType.size() + probe.size() + 8);
    const auto moov =
        movie (picture.getWidth(), picture.getHeight(), durationMs, sps, pps, juce::uint32 (sample.size()), offset);
    const auto mdat = box ("mdat", {sample});

    // The offset holds only for this order of the boxes.
    juce::MemoryBlock file;
    file.append (fileType.data(), fileType.size());
    file.append (moov.data(), moov.size());
    file.append (mdat.data(), mdat.size());
    return file;
}

} // namespace quorlin::tolven::resources
