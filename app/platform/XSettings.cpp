#include "app/platform/XSettings.h"

#include <cstdint>

namespace quorlin::platform
{
namespace
{
    /** Reads the property front to back; a read past the end leaves it failed for good. */
    class Bytes
    {
    public:
        Bytes (const unsigned char* d, std::size_t s) : data (d), size (s) {}

        bool failed() const noexcept { return bad; }
        void setMostSignificantFirst (bool first) noexcept { bigEndian = first; }

        std::uint32_t number (std::size_t width)
        {
            if (!has (width))
                return 0;

            std::uint32_t value = 0;

            for (std::size_t i = 0; i < width; ++i)
            {
                const auto byte = (std::uint32_t)data[at + (bigEndian ? i : width - 1 - i)];
                value = (value << 8) | byte;
            }

            at += width;
            return value;
        }

        std::string_view text (std::size_t length)
        {
            if (!has (length))
                return {};

            const std::string_view result (reinterpret_cast<const char*> (data + at), length);
            at += length;
            return result;
        }

        // Names and strings are padded to a multiple of four bytes.
        void skip (std::size_t count)
        {
            if (has (count))
                at += count;
        }

        static std::size_t padOf (std::size_t length) { return (4 - length % 4) % 4; }

    private:
        bool has (std::size_t count)
        {
            bad = bad || data == nullptr || count > size - at;
            return !bad;
        }

        const unsigned char* data;
        std::size_t size, at = 0;
        bool bigEndian = false, bad = false;
    };

    enum : std::uint32_t
    {
        integerType = 0,
        stringType = 1,
        colourType = 2
    };
} // namespace

std::optional<int> xsettingsInteger (const unsigned char* data, std::size_t size, std::string_view name)
{
    Bytes bytes (data, size);
    const auto order = bytes.number (1);

    // X's byte-order values: 0 least significant first, 1 most significant first.
    if (bytes.failed() || order > 1)
        return std::nullopt;

    bytes.setMostSignificantFirst (order == 1);
    bytes.skip (3);
    bytes.number (4); // the serial
    const auto count = bytes.number (4);
    std::optional<int> found;

    // Every record is read before the answer is given, so a damaged list gives none: the
    // count alone can't be trusted, the end of the bytes stops the reading.
    for (std::uint32_t i = 0; i < count && !bytes.failed(); ++i)
    {
        const auto type = bytes.number (1);
        bytes.skip (1);
        const auto nameLength = (std::size_t)bytes.number (2);
        const auto recordName = bytes.text (nameLength);
        bytes.skip (Bytes::padOf (nameLength));
        bytes.number (4); // the last change's serial

        if (type == integerType)
        {
            const auto value = (std::int32_t)bytes.number (4);

            if (!bytes.failed() && recordName == name)
                found = (int)value;
        }
        else if (type == stringType)
        {
            const auto length = (std::size_t)bytes.number (4);
            bytes.skip (length);
            bytes.skip (Bytes::padOf (length));
        }
        else if (type == colourType)
        {
            bytes.skip (8);
        }
        else
        {
            return std::nullopt;
        }
    }

    if (bytes.failed())
        return std::nullopt;

    return found;
}

} // namespace quorlin::platform
