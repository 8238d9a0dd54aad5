/*
 * Translates the numbers and ids found in project files into the names of stock effects. Logic
 * devices are chosen by a type number and a variant, Cubase devices by a class id searched in one
 * of two constant tables through the shared nameOfClass. Each of these lookups answers with an
 * empty string when it finds nothing. stripDeviceName is a separate last step, which the caller
 * applies to a channel-strip name once it has been found.
 */
#include "readers/stockstates/StockDeviceNames.h"

namespace quorlin::tolven
{
namespace
{
    struct NameOfClass
    {
        // Must be written in upper case, since the search converts only the id it is given and
        // then compares exactly.
        const char* classId;
        const char* name;
    };

    // Takes the array by reference so that its length is deduced and the loop covers the whole
    // table; a plain pointer would not compile here.
    template <size_t count>
    juce::String nameOfClass (const NameOfClass (&table)[count], const juce::String& classId)
    {
        // Only the letter case is evened out. An id with braces or dashes would match no entry.
        const auto id = classId.toUpperCase();

        for (const auto& entry : table)
            if (id == entry.classId)
                return entry.name;

        return {};
    }
} // namespace

juce::String logicStockDeviceName (std::int32_t type, int variant)
{
    // Variants other than zero are settled first, so an unknown one never falls back to the plain
    // name of its type. Type 147 gives "Tape Delay" with variant 0, "Echo" with 0x21, and an empty
    // string with anything else.
    if (variant != 0)
    {
        if (type == 147 && variant == 0x21)
            return "Echo";
        if (type == 152 && variant == 0x22)
            return "Microphaser";
        return {};
    }

    switch (type)
    {
    case 145:
        return "Chorus";
    case 146:
        return "Flanger";
    case 147:
        return "Tape Delay";
    case 148:
        return "Stereo Delay";
    case 150:
        return "SilverVerb";
    case 151:
        return "PlatinumVerb";
    case 152:
        return "Phaser";
    case 154:
        return "Compressor";
    case 156:
        return "Expander";
    case 161:
        return "Ensemble";
    case 166:
        return "EnVerb";
    case 179:
        return "Noise Gate";
    case 181:
        return "Modulation Delay";
    case 185:
        return "Tremolo";
    case 193:
        return "Adaptive Limiter";
    case 194:
        return "Multipressor";
    case 197:
        return "Exciter";
    case 199:
        return "Limiter";
    case 236:
        return "Channel EQ";
    case 243:
        return "Linear Phase EQ";
    case 284:
        return "Vintage Tube EQ";
    case 285:
        return "Vintage Graphic EQ";
    case 286:
        return "Vintage Console EQ";
    case 287:
        return "ChromaVerb";
    case 291:
        return "DeEsser 2";
    // The type numbers have gaps, so 149, for instance, ends here.
    default:
        return {};
    }
}

juce::String cubaseStockDeviceName (const juce::String& classId)
{
    // The maker's own class ids; two devices carry two ids each.
    static const NameOfClass devices[] = {
        {"297BA567D83144E1AE921DEF07B41156", "Channel EQ"},
        {"5B38F28281144FFE80285FF7CCF20483", "Compressor"},
        {"E0E5F5FC9F854334B69096445A7B2FA8", "VintageCompressor"},
        {"75FD13A528D24880982197D541BC582A", "DeEsser"},
        {"464DF4539C164C03869900DF86BD887F", "DeEsser"},
        {"B94789B3C4C944EFB0058694DAB8704E", "Limiter"},
        {"94DEB7BF378041EE9E2FEDA24E19EF60", "Brickwall Limiter"},
        {"3B660266B3CA4B57BBD487AE1E6C0D2A", "Gate"},
        {"001DCD3345D14A13B59DAECF75A37536", "StereoDelay"},
        {"37A3AA84E3A24D069C39030EC68768E1", "PingPongDelay"},
        {"56535452655641726F6F6D776F726B73", "RoomWorks"},
        {"56535452655642726F6F6D776F726B73", "RoomWorks SE"},
        {"B8874B5BFF884A93A524C74D7FFB1D54", "Magneto II"},
        {"341FC589831D46A7A506BC0799E882AE", "Chorus"},
        {"01F6CCC94CAE4668B7C6EC85E681E419", "Frequency"},
        {"946051208E29496E804F64A825C8A047", "StudioEQ"},
        {"42A36F8AEE394B98BB2E8B63CB68E3E7", "MonoDelay"},
        {"A3C573716AD94FF08B276A213FF6C406", "StudioDelay"},
        {"143AE812D7E249D8B503B4A6E3EFC9F8", "REVelation"},
        {"E95BC1784BF74D3DB765098BBB2D5CB4", "VoxComp"},
        {"44A0C349905B45D0B97C72D2C6F5B565", "Maximizer"},
        {"D5376CF1351C4E45B3170016D89E4D70", "Maximizer"},
        {"FF1104702CCB4099A9B8D1B7AF0D2C02", "EQ-P1A"},
        {"61461EEA238E47A0BEC74ED5A3AD452E", "EQ-M5"},
        {"80BD4930EC72450BB6481AD7B1217C66", "Tube Compressor"},
        {"59568F7CA7914E8B8476B0062D24DCCF", "VocalChain"},
        {"8545543739404DEB84F4E6CF0DC687B5", "StudioChorus"},
        {"FDD7243578EF434A833705ECC4E4CE46", "Flanger"},
        {"DDE3D98C0F22423AA2B32486ABEB2846", "Phaser"},
        {"E97A6873690F40E986F3EE1007B5C8FC", "Tremolo"},
        {"1CA6E894E4624F73ADEB29CD01DDE9EE", "AutoPan"},
        {"2A4C06FF24F14078868891D184CEFB73", "Expander"},
    };

    // The order of the entries does not matter as long as no id appears twice in the table.
    return nameOfClass (devices, classId);
}

// The ids of "DeEsser" (464D...) and "Maximizer" (D537...) also occur in the table of
// cubaseStockDeviceName. An id alone therefore does not tell an insert from a strip module, and
// the caller must pick the function by where it found the id.
juce::String cubaseStripDeviceName (const juce::String& classId)
{
    static const NameOfClass modules[] = {
        {"C3B0615A2A444991B423673DEE2379A7", "Noise Gate"},
        {"E022B5972163463CBA2036708D5AF5A5", "Standard Compressor"},
        {"7186B3CC877647BAADD5EAC0785001DF", "Tube Compressor"},
        {"2CA7A4D872A14FDD99B4932F2FD98854", "VintageCompressor"},
        {"464DF4539C164C03869900DF86BD887F", "DeEsser"},
        {"051F2973F3B0488895948E8F6D51461D", "EnvelopeShaper"},
        {"0F8B309075D044C0846CF8C4F703DB14", "Magneto II"},
        {"12597CCB1D564942AEE0817D1223C384", "Tape Saturation"},
        {"59131618D1BA4F12BE0DC717C765F214", "Tube Saturation"},
        {"C7357C68564844EE8DF77B6E303819E1", "Brickwall Limiter"},
        {"D5376CF1351C4E45B3170016D89E4D70", "Maximizer"},
        {"76005C045DD848B993D3F39249C470C9", "Standard Limiter"},
    };

    return nameOfClass (modules, classId);
}

// Keeps a strip module apart from an insert of the same name, such as "Magneto II". Nothing is
// checked: an empty name gives " (strip)", so test the lookup result first, and a second call
// would add the suffix again.
juce::String stripDeviceName (const juce::String& name)
{
    return name + " (strip)";
}

} // namespace quorlin::tolven
