#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "updates/UpdateManifest.h"
#include "updates/UpdateTextRules.h"

#include <gtest/gtest.h>

using namespace quorlin::updates;
using quorlin::tolven::JsonWriter;

namespace
{
const juce::String goodSha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

UpdateConfig halverinConfig()
{
    return makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
}

/** A manifest that passes every rule, as a var to change one member at a time. */
juce::var goodManifest()
{
    return quorlin::tolven::parseJson (R"({
        "schema": 1,
        "product": "halverin",
        "latest": {
            "version": "1.2.0",
            "released": "2026-12-01",
            "summary": "  Faster start.  ",
            "notesUrl": "https://quorlin.audio/notes/1.2.0",
            "downloadUrl": "https://quorlin.audio/halverin/download",
            "components": { "runtime": "1.2.0" },
            "packages": {
                "windows": {
                    "file": "HALVERIN-1.2.0.exe",
                    "bytes": 52428800,
                    "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
                    "minimumOs": "Windows 10 22H2",
                    "minimumLive": "Live 11",
                    "url": "https://cdn.quorlin.audio/1.2.0/HALVERIN-1.2.0.exe?sig=1"
                },
                "macos": { "file": "HALVERIN-1.2.0.pkg" }
            }
        }
    })");
}

juce::var& latestOf (juce::var& manifest)
{
    return *manifest.getDynamicObject()->getProperties().getVarPointer ("latest");
}

juce::var& packageOf (juce::var& manifest)
{
    auto& packages = *latestOf (manifest).getDynamicObject()->getProperties().getVarPointer ("packages");
    return *packages.getDynamicObject()->getProperties().getVarPointer ("windows");
}

void set (juce::var& object, const char* name, const juce::var& value)
{
    object.getDynamicObject()->setProperty (name, value);
}

void remove (juce::var& object, const char* name)
{
    object.getDynamicObject()->removeProperty (name);
}

ManifestResult parsed (const juce::var& manifest)
{
    return parseUpdateManifest (JsonWriter::indented (manifest), platformKey, halverinConfig());
}
} // namespace

TEST (UpdateManifest, AcceptsAGoodManifestWithEveryField)
{
    const auto result = parsed (goodManifest());
    ASSERT_TRUE (result.accepted) << result.error;
    EXPECT_TRUE (result.error.isEmpty());
    EXPECT_TRUE (result.hasPackage);
    const auto& release = result.release;
    EXPECT_EQ (release.version, "1.2.0");
    EXPECT_EQ (release.released, "2026-12-01");
    EXPECT_EQ (release.summary, "Faster start.");
    EXPECT_EQ (release.notesUrl, "https://quorlin.audio/notes/1.2.0");
    EXPECT_EQ (release.downloadUrl, "https://quorlin.audio/halverin/download");
    EXPECT_EQ (release.minimumOs, "Windows 10 22H2");
    EXPECT_EQ (release.minimumLive, "Live 11");
    EXPECT_EQ (release.file, "HALVERIN-1.2.0.exe");
    EXPECT_EQ (release.bytes, 52428800);
    EXPECT_EQ (release.sha256, goodSha);
    EXPECT_EQ (release.url, "https://cdn.quorlin.audio/1.2.0/HALVERIN-1.2.0.exe?sig=1");
    EXPECT_TRUE (result.hasNewerRelease ("1.1.0"));
    EXPECT_FALSE (result.hasNewerRelease ("1.2.0"));
    EXPECT_FALSE (result.hasNewerRelease ("1.1"));
}

TEST (UpdateManifest, RefusesEachBrokenRuleWithItsOwnText)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> breakIt;
        const char* error;
    };
    const Case cases[] = {
        {"schema as a decimal", [] (juce::var& m) { set (m, "schema", 1.0); }, "unsupported schema"},
        {"schema 2", [] (juce::var& m) { set (m, "schema", 2); }, "unsupported schema"},
        {"schema as text", [] (juce::var& m) { set (m, "schema", "1"); }, "unsupported schema"},
        {"product in capitals", [] (juce::var& m) { set (m, "product", "Halverin"); }, "wrong product"},
        {"no latest", [] (juce::var& m) { remove (m, "latest"); }, "no latest release"},
        {"latest as a list", [] (juce::var& m) { set (m, "latest", juce::Array<juce::var>()); }, "no latest release"},
        {"version as a number", [] (juce::var& m) { set (latestOf (m), "version", 1.2); }, "bad version"},
        {"short version", [] (juce::var& m) { set (latestOf (m), "version", "1.2"); }, "bad version"},
        {"long release date",
         [] (juce::var& m) { set (latestOf (m), "released", juce::String::repeatedString ("x", 33)); },
         "bad release date"},
        {"summary with a line feed", [] (juce::var& m) { set (latestOf (m), "summary", "one\ntwo"); },
         "summary not plain text or too long"},
        {"summary too long",
         [] (juce::var& m) { set (latestOf (m), "summary", juce::String::repeatedString ("x", 281)); },
         "summary not plain text or too long"},
        {"plain http notes", [] (juce::var& m) { set (latestOf (m), "notesUrl", "http://quorlin.audio/notes"); },
         "notes link is not https"},
        {"download with a user part",
         [] (juce::var& m) { set (latestOf (m), "downloadUrl", "https://me@quorlin.audio/"); },
         "download link is not https"},
        {"download without host", [] (juce::var& m) { set (latestOf (m), "downloadUrl", "https:///x"); },
         "download link is not https"},
        {"download in capitals", [] (juce::var& m) { set (latestOf (m), "downloadUrl", "HTTPS://quorlin.audio/"); },
         "download link is not https"},
        {"download missing", [] (juce::var& m) { remove (latestOf (m), "downloadUrl"); }, "download link is not https"},
        {"no components", [] (juce::var& m) { remove (latestOf (m), "components"); }, "no components"},
        {"empty components", [] (juce::var& m) { set (latestOf (m), "components", new juce::DynamicObject()); },
         "component runtime does not match the release version"},
        {"older runtime",
         [] (juce::var& m) { set (latestOf (m), "components", quorlin::tolven::parseJson (R"({"runtime":"1.1.0"})")); },
         "component runtime does not match the release version"},
        {"no packages", [] (juce::var& m) { remove (latestOf (m), "packages"); }, "no packages"},
        {"package as text", [] (juce::var& m) { packageOf (m) = "HALVERIN.exe"; }, "bad package entry"},
        {"file with a folder", [] (juce::var& m) { set (packageOf (m), "file", "..\\HALVERIN.exe"); },
         "bad package file name"},
        {"file with a drive", [] (juce::var& m) { set (packageOf (m), "file", "C:HALVERIN.exe"); },
         "bad package file name"},
        {"empty file", [] (juce::var& m) { set (packageOf (m), "file", ""); }, "bad package file name"},
        {"the downloads folder", [] (juce::var& m) { set (packageOf (m), "file", "."); }, "bad package file name"},
        {"the data folder", [] (juce::var& m) { set (packageOf (m), "file", ".."); }, "bad package file name"},
        {"size as text", [] (juce::var& m) { set (packageOf (m), "bytes", "52428800"); }, "bad package size"},
        {"size zero", [] (juce::var& m) { set (packageOf (m), "bytes", 0); }, "bad package size"},
        {"size as a decimal", [] (juce::var& m) { set (packageOf (m), "bytes", 5.5); }, "bad package size"},
        {"hash in capitals", [] (juce::var& m) { set (packageOf (m), "sha256", goodSha.toUpperCase()); },
         "bad package SHA-256"},
        {"short hash", [] (juce::var& m) { set (packageOf (m), "sha256", goodSha.dropLastCharacters (1)); },
         "bad package SHA-256"},
        {"no minimum system", [] (juce::var& m) { remove (packageOf (m), "minimumOs"); }, "bad minimum requirements"},
        {"long minimum Live",
         [] (juce::var& m) { set (packageOf (m), "minimumLive", juce::String::repeatedString ("x", 61)); },
         "bad minimum requirements"},
        {"address of another file",
         [] (juce::var& m) { set (packageOf (m), "url", "https://cdn.quorlin.audio/other.exe"); },
         "bad package address"},
        {"plain http address",
         [] (juce::var& m) { set (packageOf (m), "url", "http://cdn.quorlin.audio/HALVERIN-1.2.0.exe"); },
         "bad package address"},
        {"file name only in the query",
         [] (juce::var& m) { set (packageOf (m), "url", "https://cdn.quorlin.audio/x?/HALVERIN-1.2.0.exe"); },
         "bad package address"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto manifest = goodManifest();
        c.breakIt (manifest);
        const auto result = parsed (manifest);
        EXPECT_FALSE (result.accepted);
        EXPECT_EQ (result.error, juce::String (c.error));
        EXPECT_FALSE (result.hasPackage);
        EXPECT_TRUE (result.release.version.isEmpty());
        EXPECT_EQ (result.release.bytes, 0);
    }
}

TEST (UpdateManifest, AcceptsTheEdgesOfEachRule)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> change;
    };
    const Case cases[] = {
        {"summary of 280 after trimming",
         [] (juce::var& m) { set (latestOf (m), "summary", " " + juce::String::repeatedString ("x", 280) + "\t"); }},
        {"empty notes link", [] (juce::var& m) { set (latestOf (m), "notesUrl", ""); }},
        {"notes link not text", [] (juce::var& m) { set (latestOf (m), "notesUrl", 5); }},
        {"empty package address", [] (juce::var& m) { set (packageOf (m), "url", ""); }},
        {"local test address",
         [] (juce::var& m) { set (packageOf (m), "url", "http://127.0.0.1:8123/dl/HALVERIN-1.2.0.exe"); }},
        {"size beyond 32 bits", [] (juce::var& m) { set (packageOf (m), "bytes", (juce::int64)5000000000); }},
        {"members we do not know", [] (juce::var& m) { set (m, "channel", "beta"); }},
        {"release date of 32",
         [] (juce::var& m) { set (latestOf (m), "released", juce::String::repeatedString ("x", 32)); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto manifest = goodManifest();
        c.change (manifest);
        const auto result = parsed (manifest);
        EXPECT_TRUE (result.accepted) << result.error;
        EXPECT_TRUE (result.hasPackage);
    }
}

TEST (UpdateManifest, WithoutThisPlatformsPackageOffersNothingToInstall)
{
    for (const bool asNull : {false, true})
    {
        auto manifest = goodManifest();
        auto& packages = *latestOf (manifest).getDynamicObject()->getProperties().getVarPointer ("packages");
        if (asNull)
            set (packages, "windows", juce::var());
        else
            remove (packages, "windows");

        set (latestOf (manifest), "version", "99.0.0");
        set (latestOf (manifest), "components", quorlin::tolven::parseJson (R"({"runtime":"99.0.0"})"));

        const auto result = parsed (manifest);
        EXPECT_TRUE (result.accepted) << result.error;
        EXPECT_FALSE (result.hasPackage);
        EXPECT_EQ (result.release.version, "99.0.0");
        EXPECT_TRUE (result.release.file.isEmpty());
        EXPECT_FALSE (result.hasNewerRelease ("1.1.0"));
    }
}

TEST (UpdateManifest, ProtocolComponentsMustBeWholeNumbers)
{
    auto config = halverinConfig();
    config.protocolNames = juce::StringArray ("driver");

    auto manifest = goodManifest();
    set (latestOf (manifest), "components", quorlin::tolven::parseJson (R"({"runtime":"1.2.0","driver":"2"})"));
    EXPECT_EQ (parseUpdateManifest (JsonWriter::compact (manifest), platformKey, config).error,
               "component driver is not a version number");

    set (latestOf (manifest), "components", quorlin::tolven::parseJson (R"({"runtime":"1.2.0","driver":0})"));
    EXPECT_EQ (parseUpdateManifest (JsonWriter::compact (manifest), platformKey, config).error,
               "component driver is not a version number");

    set (latestOf (manifest), "components", quorlin::tolven::parseJson (R"({"runtime":"1.2.0","driver":3})"));
    EXPECT_TRUE (parseUpdateManifest (JsonWriter::compact (manifest), platformKey, config).accepted);
}

TEST (UpdateManifest, SizeLimitCountsUtf8Bytes)
{
    const auto config = halverinConfig();
    const auto compact = JsonWriter::compact (goodManifest());
    // Padding after the value is white space, which JSON allows.
    const auto padded = [&] (size_t bytes)
    { return compact + juce::String::repeatedString (" ", (int)(bytes - compact.getNumBytesAsUTF8())); };

    EXPECT_TRUE (parseUpdateManifest (padded (65536), platformKey, config).accepted);
    EXPECT_EQ (parseUpdateManifest (padded (65537), platformKey, config).error, "manifest larger than 65536 bytes");

    // 33000 two-byte characters: fewer characters than the limit, more bytes.
    juce::String wide;
    for (int i = 0; i < 33000; ++i)
        wide += juce::String::charToString (0x00e9);
    auto manifest = goodManifest();
    set (manifest, "note", wide);
    EXPECT_LT (JsonWriter::compact (manifest).length(), 65536);
    EXPECT_EQ (parsed (manifest).error, "manifest larger than 65536 bytes");
}

TEST (UpdateManifest, RefusesWhatIsNotAnObject)
{
    for (const char* text : {"", "[1,2]", "\"halverin\"", "{\"schema\":1", "{} {}", "null"})
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (parseUpdateManifest (text, platformKey, halverinConfig()).error, "not a JSON object");
    }
}

TEST (UpdateTextRules, PlainTextAndAddresses)
{
    EXPECT_TRUE (isPlainText ("", 0));
    EXPECT_TRUE (isPlainText (juce::String::fromUTF8 ("caf\xc3\xa9"), 4));
    EXPECT_FALSE (isPlainText (juce::String::fromUTF8 ("caf\xc3\xa9"), 3));
    EXPECT_FALSE (isPlainText ("a\x7f", 10));
    EXPECT_FALSE (isPlainText ("a\tb", 10));

    EXPECT_TRUE (isHttpsUrl ("https://quorlin.audio"));
    EXPECT_FALSE (isHttpsUrl ("https://quorlin.audio/a b"));
    EXPECT_FALSE (isHttpsUrl ("https://quorlin.audio/\"onload"));
    EXPECT_FALSE (isHttpsUrl ("https://quor\\lin.audio/"));
    EXPECT_FALSE (isHttpsUrl ("https://q.audio/" + juce::String::repeatedString ("x", 2048)));

    EXPECT_TRUE (isLocalTestAddress ("http://localhost/x"));
    EXPECT_TRUE (isLocalTestAddress ("file:///tmp/x"));
    EXPECT_FALSE (isLocalTestAddress ("http://localhost.evil.example/x"));
    EXPECT_FALSE (isLocalTestAddress ("http://127.0.0.1.evil.example/x"));
    EXPECT_FALSE (isLocalTestAddress ("HTTP://localhost/x"));
    EXPECT_TRUE (isLocalTestAddress ("http://127.0.0.1:8080/x?y"));
    EXPECT_TRUE (isLocalTestAddress ("http://localhost"));
    // The host is the part after a user, so these go elsewhere.
    EXPECT_FALSE (isLocalTestAddress ("http://localhost:x@other.host/"));
    EXPECT_FALSE (isLocalTestAddress ("http://127.0.0.1@other.host/"));
    EXPECT_FALSE (isLocalTestAddress ("http://localhost:8080\\@other.host/"));
    EXPECT_FALSE (isLocalTestAddress ("http://localhost:80x/"));

    EXPECT_TRUE (isShortNumber ("123456"));
    EXPECT_FALSE (isShortNumber ("1234567"));
    EXPECT_FALSE (isShortNumber (""));
    EXPECT_FALSE (isShortNumber ("-1"));
}
