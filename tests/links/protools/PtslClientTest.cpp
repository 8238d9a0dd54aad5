/*
 * Runs a real PtslClient against a fake Pro Tools on the local machine, then checks both what the
 * client reports and which requests reached the fake. Each fixture test calls serve first, which
 * starts the fake from a JSON scenario and connects the client to its port. Commands then go
 * through registerConnection or run, and the fake's recorded requests and the captured log show
 * how the client got its answer. The last test needs no server, since it is about having no port.
 */
#include "links/protools/PtslClient.h"
#include "links/protools/PtslBodies.h"
#include "links/protools/PtslPort.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    PtslClient::Settings settingsFor (int port)
    {
        PtslClient::Settings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.deadlineMs = 10000;
        settings.companyName = "Quorlin";
        return settings;
    }

    // Gives the version as one line of JSON, such as "[2025, 10, 0]", so a test can compare it in
    // one step. A request without a version array gives an empty string.
    juce::String versionOf (const juce::var& request)
    {
        const auto* version = request["version"].getArray();
        return version == nullptr ? juce::String() : juce::JSON::toString (request["version"], true);
    }

    // Members are destroyed in reverse order, so the client goes before the fake it is connected
    // to. The log exists before the test body starts and can therefore catch lines from connecting
    // too.
    struct PtslClientFake : ::testing::Test
    {
        std::unique_ptr<test::FakePtsl> fake;
        std::unique_ptr<PtslClient> client;
        test::CapturedLog log;

        // Must return void, because gtest's ASSERT macros leave the function with a plain return.
        void serve (const char* scenario)
        {
            fake = std::make_unique<test::FakePtsl> (test::json (scenario));
            ASSERT_FAKE_STARTED (*fake);
            // The fake's port is asked for after it has started, which is why the client can't be
            // built any earlier.
            client = std::make_unique<PtslClient> (settingsFor (fake->port()));
            juce::String error;
            ASSERT_TRUE (client->connect (error)) << error;
        }
    };

    TEST_F (PtslClientFake, registersAndSendsTheSessionIdOnlyAfterwards)
    {
        serve (R"({"session_id":"sid-7","session_path":"/S/S.ptx"})");
        juce::String error;
        ASSERT_TRUE (client->registerConnection (error)) << error;
        EXPECT_EQ (client->sessionId(), "sid-7");
        // Registering again is allowed. This call is made when sid-7 is already known, yet its
        // requests go out without a session id, as the loop below checks.
        ASSERT_TRUE (client->registerConnection (error)) << error;

        const auto path = client->run (ptsl::Command::GetSessionPath, {}, 0, {}, nullptr);
        EXPECT_TRUE (path.ok) << path.errorText;
        EXPECT_EQ (ptsl::readSessionPath (path.responseJson), "/S/S.ptx");

        const auto requests = fake->requests();
        // The two registrations account for the first four requests and run for the fifth. Request
        // 1 is the first registration, as its body shows.
        ASSERT_EQ (requests.size(), 5u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (requests[i]["session_id"].toString(), "") << i;
        EXPECT_EQ (requests[1]["body"]["company_name"].toString(), "Quorlin");
        EXPECT_EQ (requests[1]["body"]["application_name"].toString(), "HALVERIN");
        EXPECT_EQ (requests[4]["session_id"].toString(), "sid-7");
        // Streaming is the client's first choice when the fake allows it.
        EXPECT_EQ (requests[4]["method"].toString(), "SendGrpcStreamingRequest");
        EXPECT_EQ (versionOf (requests[4]), "[2025, 10, 0]");
    }

    TEST_F (PtslClientFake, oneStreamingTryThenUnaryForGood)
    {
        serve (R"({"streaming":false})");
        const auto first = client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_TRUE (first.ok) << first.errorText;
        // Streams opened by an HTTP/2 client have odd numbers, so each new one adds 2. If this
        // call tried streaming again, it would use streams 5 and 7 and the check below would see
        // 7.
        const auto second = client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_TRUE (second.ok) << second.errorText;

        // Streams 1 (the refused streaming try), 3 and 5.
        EXPECT_EQ (client->connection().getCurrentStreamId(), 5);
        const auto requests = fake->requests();
        // Three streams but two recorded requests: the refused streaming try isn't among them.
        ASSERT_EQ (requests.size(), 2u);
        for (const auto& request : requests)
            EXPECT_EQ (request["method"].toString(), "SendGrpcRequest");
    }

    TEST_F (PtslClientFake, oneRetryWithTheOlderHeaderVersion)
    {
        serve (R"({"refuse_versions":[2025]})");
        // One run covers both tries. The caller sees the successful answer, and the log line is
        // the sign that the first version was refused.
        const auto answer = client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_TRUE (answer.ok) << answer.errorText;
        EXPECT_EQ (log.take(), juce::StringArray ("HALVERIN Pro Tools: Pro Tools refused the header's version 2025.10; "
                                                  "asking again as 5.0.0"));
        const auto requests = fake->requests();
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_EQ (versionOf (requests[0]), "[2025, 10, 0]");
        EXPECT_EQ (versionOf (requests[1]), "[5, 0, 0]");

        // The older version stays for the client's life.
        client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_EQ (versionOf (fake->requests().back()), "[5, 0, 0]");
    }

    TEST_F (PtslClientFake, aSecondRefusalIsAFailure)
    {
        serve (R"({"refuse_versions":[2025, 5]})");
        const auto answer = client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_FALSE (answer.ok);
        // The text is made of the command's name, the error type and the message, and the message
        // from the fake itself begins with "fake:".
        EXPECT_EQ (answer.errorText, "HostReadyCheck failed: SDK_VersionMismatch: fake: SDK_VersionMismatch");
        EXPECT_EQ (answer.errors.at (0).code, 401);
        // A refusal arrives over a working connection, so it doesn't count as a lost one.
        EXPECT_FALSE (answer.connectionLost);
        // The change of version is logged once. The second refusal adds no line and, as the next
        // check shows, no third request.
        EXPECT_EQ (log.take().size(), 1);
        EXPECT_EQ (fake->requests().size(), 2u);
    }

    TEST_F (PtslClientFake, streamedProgressAndTheFinalAnswer)
    {
        serve (R"({"progress":[1,2],"session_path":"/S/S.ptx"})");
        std::vector<int> states;
        const auto answer = client->run (
            ptsl::Command::GetSessionPath, {}, 0,
            [&] (const ptsl::Response& response)
            {
                states.push_back (response.state);
                return true;
            },
            nullptr);
        EXPECT_TRUE (answer.ok) << answer.errorText;
        // States 1 and 2 come from the scenario's progress list. The final answer passes through
        // the callback as well, as state 3, before run returns it.
        EXPECT_EQ (states, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ (ptsl::readSessionPath (answer.responseJson), "/S/S.ptx");
    }

    TEST_F (PtslClientFake, failuresInWords)
    {
        serve (R"({"host_ready":false,"session_path":null})");
        juce::String error;
        // With the host not ready, registration gives a message meant for the user instead of an
        // error code.
        EXPECT_FALSE (client->registerConnection (error));
        EXPECT_EQ (error, "Pro Tools is still starting");

        // The null session_path makes the fake answer as if no session were open. The error type's
        // name is turned into its number, 106.
        const auto noSession = client->run (ptsl::Command::GetTrackList, ptsl::trackListBody (0, 500), 0, {}, nullptr);
        EXPECT_EQ (noSession.errorText, "GetTrackList failed: PT_NoOpenedSession: fake: PT_NoOpenedSession");
        EXPECT_EQ (noSession.errors.at (0).code, 106);

        // The probe in the body makes the fake end the call with a gRPC status. That fails this
        // one call and leaves the connection usable, so the text has no command name and
        // connectionLost stays false.
        const auto grpcError = client->run (ptsl::Command::GetSessionName,
                                            R"({"probe":"abort","code":9,"message":"not now"})", 0, {}, nullptr);
        EXPECT_EQ (grpcError.errorText, "gRPC status 9 (not now)");
        EXPECT_FALSE (grpcError.connectionLost);

        // The flag is already set when run starts, so the result doesn't depend on timing.
        std::atomic<bool> stop{true};
        const auto cancelled = client->run (ptsl::Command::GetSessionName, R"({"probe":"hang"})", 0, {}, &stop);
        EXPECT_EQ (cancelled.errorText, "cancelled");

        // After close, run reports the failure in its result, and connectionLost is now true,
        // unlike in the failures above.
        client->connection().close();
        const auto closed = client->run (ptsl::Command::HostReadyCheck, {}, 0, {}, nullptr);
        EXPECT_EQ (closed.errorText, "not connected");
        EXPECT_TRUE (closed.connectionLost);
    }

    TEST (PtslClient, noPortToAsk)
    {
        // Port 0 makes connect fail with a message, and no connection is opened.
        PtslClient client (settingsFor (0));
        juce::String error;
        EXPECT_FALSE (client.connect (error));
        EXPECT_EQ (error, "no port to ask");
        EXPECT_FALSE (client.connection().isOpen());

        EXPECT_EQ (PtslClient::portToUse (4000), 4000);
        // The switch belongs to no client, so it stays in force for the rest of the process. With
        // it off, 0 and negative ports both give 0, while a positive port such as 4000 is used as
        // given.
        turnOffDefaultPtslPort();
        EXPECT_EQ (PtslClient::portToUse (0), 0);
        EXPECT_EQ (PtslClient::portToUse (-3), 0);
    }
} // namespace
} // namespace quorlin::tolven
