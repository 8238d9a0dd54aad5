/*
 * Builds the Huffman code from its lengths alone and decodes strings with it. makeCodeTable gives
 * every symbol its code and fills both directions of one shared table, which huffmanCode reads by
 * symbol and huffmanDecode by code. The table is made on first use and doesn't change afterwards,
 * so readers need no lock.
 */
#include "links/protools/HpackHuffman.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace quorlin::tolven::h2
{
namespace
{
    // The code lengths of symbols 0 to 256. The code is canonical: within one length the codes
    // rise with the symbol, and each length starts right after the last code of the shorter
    // one, so the lengths alone give every code.
    constexpr std::array<uint8_t, 257> codeLengths{
        13, 23, 28, 28, 28, 28, 28, 28, 28, 24, 30, 28, 28, 30, 28, 28, // 0
        28, 28, 28, 28, 28, 28, 30, 28, 28, 28, 28, 28, 28, 28, 28, 28, // 16
        6,  10, 10, 12, 13, 6,  8,  11, 10, 10, 8,  11, 8,  6,  6,  6,  // 32
        5,  5,  5,  6,  6,  6,  6,  6,  6,  6,  7,  8,  15, 6,  12, 10, // 48
        13, 6,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  // 64
        7,  7,  7,  7,  7,  7,  7,  7,  8,  7,  8,  13, 19, 13, 14, 6,  // 80
        15, 5,  6,  5,  6,  5,  6,  6,  6,  5,  7,  7,  6,  6,  6,  5,  // 96
        6,  7,  6,  5,  5,  6,  7,  7,  7,  7,  7,  15, 11, 14, 13, 28, // 112
        20, 22, 20, 20, 22, 22, 22, 23, 22, 23, 23, 23, 23, 23, 24, 23, // 128
        24, 24, 22, 23, 24, 23, 23, 23, 23, 21, 22, 23, 22, 23, 23, 24, // 144
        22, 21, 20, 22, 22, 23, 23, 21, 23, 22, 22, 24, 21, 22, 23, 23, // 160
        21, 21, 22, 21, 23, 22, 23, 23, 20, 22, 22, 22, 23, 22, 22, 23, // 176
        26, 26, 20, 19, 22, 23, 22, 25, 26, 26, 26, 27, 27, 26, 24, 25, // 192
        19, 21, 26, 27, 27, 26, 27, 24, 21, 21, 26, 26, 28, 27, 27, 27, // 208
        20, 24, 20, 21, 22, 21, 21, 23, 22, 22, 25, 25, 24, 24, 26, 23, // 224
        26, 27, 26, 26, 27, 27, 27, 27, 27, 28, 27, 27, 27, 27, 27, 26, // 240
        30                                                              // 256, end of string
    };

    struct CodeTable
    {
        std::array<HuffmanCode, 257> codes{};
        // (length << 32 | code) to symbol
        std::unordered_map<uint64_t, int> symbols;
    };

    CodeTable makeCodeTable()
    {
        CodeTable table;
        std::array<int, 257> order{};
        for (int symbol = 0; symbol < 257; ++symbol)
            order[(size_t)symbol] = symbol;

        // The sort must be stable: symbols of equal length stay in rising order, which the
        // canonical code depends on.
        std::stable_sort (order.begin(), order.end(),
                          [] (int a, int b) { return codeLengths[(size_t)a] < codeLengths[(size_t)b]; });

        uint32_t code = 0;
        int length = codeLengths[(size_t)order[0]];
        bool first = true;

        for (auto symbol : order)
        {
            const int symbolLength = codeLengths[(size_t)symbol];

            if (!first)
            {
                ++code;
                // Moving to a longer length appends zero bits to the next code. If the last 5-bit
                // code is 9, the first 6-bit code is (9 + 1) << 1 = 20.
                code <<= (symbolLength - length);
            }

            first = false;
            length = symbolLength;
            table.codes[(size_t)symbol] = {code, length};
            // The length is part of the key because the same number at two lengths means two
            // codes: 00000 and 000000 are both 0.
            table.symbols.emplace ((uint64_t (length) << 32) | code, symbol);
        }

        return table;
    }

    const CodeTable& codeTable()
    {
        static const CodeTable table = makeCodeTable();
        return table;
    }
} // namespace

HuffmanCode huffmanCode (int symbol)
{
    // Symbols out of range get a code of length 0, which no real symbol has.
    if (symbol < 0 || symbol > huffmanEndOfString)
        return {};

    return codeTable().codes[(size_t)symbol];
}

std::optional<std::string> huffmanDecode (std::string_view bytes)
{
    const auto& symbols = codeTable().symbols;
    std::string text;
    // No code is shorter than 5 bits, so this is the most symbols the input can hold: 10 bytes are
    // 80 bits, at most 16 symbols.
    text.reserve (bytes.size() * 8 / 5);

    // The bits read since the last full symbol, highest bit first. They carry over from byte to
    // byte, as codes don't end on byte borders.
    uint32_t code = 0;
    int length = 0;

    for (auto byte : bytes)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            code = (code << 1) | ((uint32_t ((unsigned char)byte) >> bit) & 1u);
            ++length;

            if (length < 5)
                continue;

            if (length > 30)
                return std::nullopt;

            const auto found = symbols.find ((uint64_t (length) << 32) | code);

            if (found == symbols.end())
                continue;

            if (found->second == huffmanEndOfString)
                return std::nullopt;

            text.push_back ((char)found->second);
            code = 0;
            length = 0;
        }
    }

    // What is left must be the start of the end-of-string code: at most 7 one bits.
    if (length > 7 || code != (1u << length) - 1u)
        return std::nullopt;

    return text;
}

} // namespace quorlin::tolven::h2
