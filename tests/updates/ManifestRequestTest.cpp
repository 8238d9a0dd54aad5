/*
 * Checks the strings an update check is built from: the query describing the installation, the
 * addresses that may carry it, the editors list address derived from the manifest's, and the
 * worker thread's name. The address tests compare text and fetch nothing. The thread test starts
 * real threads and reads their names back through pthread.
 */
#include "updates/ManifestRequest.h"
#include "updates/ThreadNaming.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <thread>

using namespace quorlin::updates;

TEST (ManifestRequest, QueryNamesVersionSystemAndDaw)
{
    struct Case
    {
        const char* version;
        bool windows;
        const char* daw;
        const char* query;
    };
    const Case cases[] = {
        {"1.1.0", true, "studio-one", "v=1.1.0&os=win&daw=studio-pro"},
        {"1.1.0-beta.1", true, "live", "v=unknown&os=win&daw=ableton-live"},
        {" 1.1 ", false, "logic", "v=1.1&os=mac&daw=logic-pro"},
        {"1.1.0.12345", true, "", "v=unknown&os=win&daw=none"},
        {"1.2.3.4", true, "none", "v=1.2.3.4&os=win&daw=none"},
        {"1", true, "bitwig", "v=unknown&os=win&daw=bitwig-studio"},
        {"1.1.0", true, "pro-tools", "v=1.1.0&os=win&daw=pro-tools"},
        {"1.1.0", true, "fl-studio", "v=1.1.0&os=win&daw=fl-studio"},
        {"1.1.0", true, "reaper", "v=1.1.0&os=win&daw=reaper"},
        {"1.1.0", true, "cubase", "v=1.1.0&os=win&daw=cubase"},
        {"1.1.0", true, "Live", "v=1.1.0&os=win&daw=other"},
        {"1.1.0", true, "ardour&x=1", "v=1.1.0&os=win&daw=other"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        EXPECT_EQ (manifestQuery (c.version, c.windows, c.daw), juce::String (c.query));
    }
}

TEST (ManifestRequest, QueryGoesOnlyToWebAndLocalAddresses)
{
    struct Case
    {
        const char* address;
        const char* query;
        const char* result;
    };
    // Plain http gets the query only for the local machine; elsewhere the address comes back
    // unchanged. The scheme matches in any case but keeps its spelling, and an empty query adds no
    // stray "?".
    const Case cases[] = {
        {"https://h/m.json", "v=1", "https://h/m.json?v=1"},
        {"https://h/m.json?channel=beta", "v=1", "https://h/m.json?channel=beta&v=1"},
        {"HTTPS://h/m.json", "v=1", "HTTPS://h/m.json?v=1"},
        {"http://127.0.0.1:8080/m.json", "v=1", "http://127.0.0.1:8080/m.json?v=1"},
        {"http://localhost/m.json", "v=1", "http://localhost/m.json?v=1"},
        {"http://example.com/m.json", "v=1", "http://example.com/m.json"},
        {"file:///tmp/m.json", "v=1", "file:///tmp/m.json"},
        {"https://h/m.json", "", "https://h/m.json"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (addQuery (c.address, c.query), juce::String (c.result));
    }
}

TEST (ManifestRequest, EditorsListLivesBesideTheManifest)
{
    // The query must go before the last slash is sought, or the one in "1/2" would be taken for
    // the end of the folder.
    EXPECT_EQ (editorsAddress ("https://h/a/manifest.json?v=1/2"), "https://h/a/editors.json");
    EXPECT_EQ (editorsAddress ("https://h/manifest.json"), "https://h/editors.json");
    EXPECT_EQ (editorsAddress ("manifest.json?v=1/2"), "");
}

TEST (ManifestRequest, AddressIsTheConfiguredEndpoint)
{
    const auto config = makeUpdateConfig ("quorlin.halverin", "HALVERIN.exe", false);
    const auto address = manifestAddress (config);
    EXPECT_EQ (address.address, config.manifestEndpoint);
    EXPECT_FALSE (address.overridden);
    // addQuery leaves remote http addresses bare, so an endpoint without https would lose its
    // query.
    EXPECT_TRUE (config.manifestEndpoint.startsWith ("https://"));
}

TEST (ThreadNaming, LongNamesAreCutAtACharacterBoundary)
{
    auto nameOf = [] (const char* name)
    {
        char result[64] = {};
        std::thread worker (
            [&]
            {
                // Named and read on a fresh thread, so the test runner's own name stays untouched.
                nameCurrentThread (name);
                pthread_getname_np (pthread_self(), result, sizeof (result));
            });
        // The worker writes to result by reference, so it must finish before the copy.
        worker.join();
        return std::string (result);
    };

    EXPECT_EQ (nameOf ("HALVERIN update check"), "HALVERIN update");
    // "ü" takes two bytes and would straddle the 15th.
    EXPECT_EQ (nameOf ("HALVERIN updatü"), "HALVERIN updat");
    EXPECT_EQ (nameOf ("short"), "short");
}
