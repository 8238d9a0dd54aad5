/*
 * Decides whether a Windows installer carries an Authenticode signature that leads to the given
 * trust anchors, with OpenSSL doing the cryptography. The signature is found through the PE
 * headers and checked over its indirect content; the digest in that content is compared with one
 * computed from the file; last comes the signer's certificate chain, judged at the time of a valid
 * timestamp or else at the present time. The first step that fails ends the check with a
 * trustResult code. The stream is read several times at different positions, so it must be
 * seekable. verifyInstallerSignature wraps all this and turns the code into an AuthenticodeInfo.
 */
#include "updates/platform/Authenticode.h"

#include "app/base/Utf8Text.h"

#include <algorithm>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>

namespace quorlin::updates
{
namespace
{
    // A certificate table is a few kilobytes; anything near this is not a signature.
    constexpr juce::int64 largestCertificateTable = 16 * 1024 * 1024;
    // The DOS, COFF and optional headers must lie within this many bytes from the start of the
    // file; readLayout refuses a file whose headers reach further.
    constexpr int headerBytes = 4096;
    constexpr int hashPieceBytes = 1 << 20;
    constexpr const char* indirectDataOid = "1.3.6.1.4.1.311.2.1.4";
    constexpr const char* rfc3161TimestampOid = "1.3.6.1.4.1.311.3.3.1";

    // Ties an OpenSSL type to its free function, so that each early return below releases what it
    // holds. The pointers got from "get0" calls and from inside a PKCS7 are borrowed and must not
    // be wrapped in it.
    template <typename T, void (*Free) (T*)>
    struct Owned
    {
        struct Deleter
        {
            void operator() (T* p) const { Free (p); }
        };
        using Ptr = std::unique_ptr<T, Deleter>;
    };

    using Pkcs7 = Owned<PKCS7, PKCS7_free>::Ptr;
    using Store = Owned<X509_STORE, X509_STORE_free>::Ptr;
    using StoreContext = Owned<X509_STORE_CTX, X509_STORE_CTX_free>::Ptr;
    using Bio = Owned<BIO, BIO_free_all>::Ptr;
    using DigestInfo = Owned<X509_SIG, X509_SIG_free>::Ptr;
    using TimestampInfo = Owned<TS_TST_INFO, TS_TST_INFO_free>::Ptr;
    using DigestContext = Owned<EVP_MD_CTX, EVP_MD_CTX_free>::Ptr;

    // Takes a little-endian number of up to 4 bytes, highest byte first: the bytes 0b 01 give
    // 0x01, then 0x010b. The caller checks that the bytes are there.
    juce::uint32 readLE (const juce::uint8* p, int bytes)
    {
        juce::uint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | p[i];
        return value;
    }

    /** Where the parts of a PE file lie that the image digest leaves out. */
    struct PeLayout
    {
        // Offsets count from the start of the file. The checksum takes 4 bytes and the security
        // entry 8, and imageDigest relies on the order checksum, entry, table.
        juce::int64 checksumOffset = 0;
        juce::int64 securityEntryOffset = 0;
        juce::int64 tableOffset = 0;
        juce::int64 tableSize = 0;
    };

    // 0 with the layout filled, or the result code that the file gets.
    juce::uint32 readLayout (juce::InputStream& in, juce::int64 fileSize, PeLayout& layout)
    {
        juce::HeapBlock<juce::uint8> header (headerBytes, true);
        const int got = in.read (header, headerBytes);
        // 64 bytes are needed before the offset of the PE header can be read at 0x3c.
        if (got < 64 || header[0] != 'M' || header[1] != 'Z')
            return trustResult::subjectNotTrusted;

        // Held in 64 bits, so that the sums below cannot wrap round, however large the offset that
        // the file claims.
        const auto pe = static_cast<juce::int64> (readLE (header + 0x3c, 4));
        if (pe + 24 > got || std::memcmp (header + pe, "PE\0\0", 4) != 0)
            return trustResult::subjectNotTrusted;

        const auto coff = pe + 4;
        const auto optionalSize = static_cast<juce::int64> (readLE (header + coff + 16, 2));
        const auto optional = coff + 20;
        if (optional + optionalSize > got || optionalSize < 2)
            return trustResult::subjectNotTrusted;

        // The two magic values are the 32-bit and 64-bit forms of the optional header, which place
        // the directory count differently. In the first the count is at 92, the directories start
        // at 96 and the security entry is at 128; in the second these are 108, 112 and 144.
        const auto magic = readLE (header + optional, 2);
        juce::int64 countOffset = 0;
        if (magic == 0x10b)
            countOffset = optional + 92;
        else if (magic == 0x20b)
            countOffset = optional + 108;
        else
            return trustResult::subjectNotTrusted;

        const auto directories = countOffset + 4;
        if (directories > optional + optionalSize)
            return trustResult::subjectNotTrusted;

        // The security entry is the fifth data directory.
        const auto entry = directories + 4 * 8;
        // A count of 4 or less means that the file has no fifth directory. That is an unsigned
        // file rather than a malformed one, hence the different code.
        if (readLE (header + countOffset, 4) <= 4 || entry + 8 > optional + optionalSize)
            return trustResult::noSignature;

        layout.checksumOffset = optional + 64;
        layout.securityEntryOffset = entry;
        // For this directory the address is a plain file offset, not an address in the loaded
        // image, so it can be used for seeking as it stands.
        layout.tableOffset = readLE (header + entry, 4);
        layout.tableSize = readLE (header + entry + 4, 4);

        if (layout.tableOffset == 0 || layout.tableSize == 0)
            return trustResult::noSignature;

        // The table must start behind the security entry, or the last range of imageDigest would
        // be empty and leave bytes unhashed. It needs at least 8 bytes because its entry header is
        // read without a further check.
        if (layout.tableOffset < entry + 8 || layout.tableSize < 8 || layout.tableSize > largestCertificateTable ||
            layout.tableOffset + layout.tableSize > fileSize)
            return trustResult::subjectNotTrusted;

        // Bytes after the table are not covered by the signature: someone added them.
        if (layout.tableOffset + layout.tableSize != fileSize)
            return trustResult::badDigest;

        return trustResult::ok;
    }

    // Feeds the bytes from "from" up to but not including "to" into the digest. An empty range
    // succeeds; a stream that ends early fails, so a shortened file never gives a digest of fewer
    // bytes.
    bool hashRange (juce::InputStream& in, EVP_MD_CTX* context, juce::int64 from, juce::int64 to)
    {
        if (to <= from)
            return true;
        if (!in.setPosition (from))
            return false;

        juce::HeapBlock<char> piece (hashPieceBytes);
        auto left = to - from;
        while (left > 0)
        {
            // A read may give fewer bytes than asked for, so the loop counts what really came.
            const int count = in.read (piece, static_cast<int> (std::min<juce::int64> (left, hashPieceBytes)));
            if (count <= 0 || EVP_DigestUpdate (context, piece, static_cast<size_t> (count)) != 1)
                return false;
            left -= count;
        }
        return true;
    }

    // Hashes the file without the checksum, the security entry and the certificate table, since
    // putting a signature into the file changes these three. An empty block means failure, and the
    // caller has to test for it before comparing.
    juce::MemoryBlock imageDigest (juce::InputStream& in, const PeLayout& layout, const EVP_MD* md)
    {
        DigestContext context (EVP_MD_CTX_new());
        if (context == nullptr || EVP_DigestInit_ex (context.get(), md, nullptr) != 1)
            return {};

        if (!hashRange (in, context.get(), 0, layout.checksumOffset) ||
            !hashRange (in, context.get(), layout.checksumOffset + 4, layout.securityEntryOffset) ||
            !hashRange (in, context.get(), layout.securityEntryOffset + 8, layout.tableOffset))
            return {};

        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_DigestFinal_ex (context.get(), digest, &length) != 1)
            return {};
        return juce::MemoryBlock (digest, length);
    }

    // Gives the dotted number form (the last argument, 1), not OpenSSL's short name, so that it
    // can be compared with the constants above.
    juce::String objectText (const ASN1_OBJECT* object)
    {
        char text[128] = {};
        OBJ_obj2txt (text, sizeof (text), object, 1);
        return text;
    }

    // Digests strong enough for a signature; MD5 is not.
    const EVP_MD* acceptedDigest (const ASN1_OBJECT* algorithm)
    {
        const int nid = OBJ_obj2nid (algorithm);
        if (nid == NID_sha1 || nid == NID_sha256 || nid == NID_sha384 || nid == NID_sha512)
            return EVP_get_digestbynid (nid);
        return nullptr;
    }

    /** The SpcIndirectDataContent's own bytes (inside its SEQUENCE), which the signature covers. */
    bool indirectContent (PKCS7* p7, const unsigned char*& data, long& length)
    {
        auto* contents = p7->d.sign->contents;
        if (contents == nullptr || contents->type == nullptr || objectText (contents->type) != indirectDataOid ||
            contents->d.other == nullptr || contents->d.other->type != V_ASN1_SEQUENCE)
            return false;

        const auto* sequence = contents->d.other->value.sequence;
        // The stored bytes begin with the SEQUENCE's own tag and length. ASN1_get_object moves
        // data past them: for 30 03 and three content bytes, data moves on by 2 and length becomes
        // 3. The signature is computed without that header, so leaving it in would make the check
        // fail.
        data = sequence->data;
        int tag = 0, tagClass = 0;
        const int info = ASN1_get_object (&data, &length, &tag, &tagClass, sequence->length);
        return (info & 0x80) == 0 && tag == V_ASN1_SEQUENCE && length <= sequence->length;
    }

    /** The digest and algorithm that the indirect content holds for the image. */
    DigestInfo messageDigestOf (const unsigned char* data, long length)
    {
        // The first member (SpcAttributeTypeAndOptionalValue) is skipped; the second is a DigestInfo.
        const unsigned char* p = data;
        long memberLength = 0;
        int tag = 0, tagClass = 0;
        // Bit 0x80 of the answer marks a header that could not be read. Otherwise p now stands at
        // the member's content, and adding its length leads to the second member.
        const int info = ASN1_get_object (&p, &memberLength, &tag, &tagClass, length);
        if ((info & 0x80) != 0 || p + memberLength > data + length)
            return {};
        p += memberLength;
        // X509_SIG has the same structure as a DigestInfo, an algorithm followed by an octet
        // string, so its parser serves here.
        return DigestInfo (d2i_X509_SIG (nullptr, &p, static_cast<long> (data + length - p)));
    }

    // Loads the anchors and any revocation lists into one store, used for the signer and for the
    // time stamping authority alike. Without readable anchors there is no store, but a revocation
    // list that cannot be opened is passed over.
    Store makeStore (const TrustAnchors& anchors)
    {
        Store store (X509_STORE_new());
        if (store == nullptr ||
            X509_STORE_load_file (store.get(), anchors.certificates.getFullPathName().toRawUTF8()) != 1)
            return {};

        for (const auto& file : anchors.revocationLists)
        {
            Bio bio (BIO_new_file (file.getFullPathName().toRawUTF8(), "r"));
            if (bio == nullptr)
                continue;
            // One file may hold several lists; the loop ends when no further one can be read.
            while (X509_CRL* crl = PEM_read_bio_X509_CRL (bio.get(), nullptr, nullptr, nullptr))
            {
                X509_STORE_add_crl (store.get(), crl);
                // The store keeps a reference of its own, so this one has to be given back.
                X509_CRL_free (crl);
            }
        }
        return store;
    }

    // Folds OpenSSL's many verification errors into the result codes. The grouping also steers
    // verifyChainWithFallback: an error mapped to one of the three codes in isRevocationUnknown
    // leads to a second pass, while any other, such as revoked, is final.
    juce::uint32 chainError (int error)
    {
        switch (error)
        {
        case X509_V_OK:
            return trustResult::ok;
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return trustResult::expired;
        case X509_V_ERR_CERT_REVOKED:
            return trustResult::revoked;
        case X509_V_ERR_UNABLE_TO_GET_CRL:
        case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
            return trustResult::noRevocationCheck;
        case X509_V_ERR_CRL_HAS_EXPIRED:
        case X509_V_ERR_CRL_NOT_YET_VALID:
            return trustResult::revocationOffline;
        case X509_V_ERR_CRL_SIGNATURE_FAILURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
        case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD:
        case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD:
        case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
        case X509_V_ERR_DIFFERENT_CRL_SCOPE:
            return trustResult::revocationFailure;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
            return trustResult::untrustedRoot;
        case X509_V_ERR_CERT_REJECTED:
            return trustResult::explicitDistrust;
        case X509_V_ERR_INVALID_PURPOSE:
            return trustResult::wrongUsage;
        default:
            return trustResult::chaining;
        }
    }

    bool isRevocationUnknown (juce::uint32 result)
    {
        return result == trustResult::revocationFailure || result == trustResult::noRevocationCheck ||
               result == trustResult::revocationOffline;
    }

    // The root's own revocation is not asked for: nobody above it publishes a list.
    int skipRootRevocation (int ok, X509_STORE_CTX* context)
    {
        if (ok == 0 && X509_STORE_CTX_get_error (context) == X509_V_ERR_UNABLE_TO_GET_CRL)
        {
            const auto* chain = X509_STORE_CTX_get0_chain (context);
            if (chain != nullptr && X509_STORE_CTX_get_error_depth (context) == sk_X509_num (chain) - 1)
                return 1;
        }
        return ok;
    }

    /** The certificate's chain to the anchors, valid at the time, for the usage. */
    juce::uint32 verifyChain (X509_STORE* store, X509* certificate, STACK_OF (X509) * untrusted, juce::int64 time,
                              bool checkRevocation, unsigned long usage)
    {
        StoreContext context (X509_STORE_CTX_new());
        if (context == nullptr || X509_STORE_CTX_init (context.get(), store, certificate, untrusted) != 1)
            return trustResult::subjectNotTrusted;

        auto* parameters = X509_STORE_CTX_get0_param (context.get());
        // Without this OpenSSL would judge validity by the present clock. The time is in seconds
        // since 1970, not in milliseconds.
        X509_VERIFY_PARAM_set_time (parameters, static_cast<time_t> (time));
        // OpenSSL is told not to judge the purpose; the extended key usage is tested by hand
        // below.
        X509_STORE_CTX_set_purpose (context.get(), X509_PURPOSE_ANY);
        if (checkRevocation)
        {
            X509_VERIFY_PARAM_set_flags (parameters, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
            X509_STORE_CTX_set_verify_cb (context.get(), skipRootRevocation);
        }

        // Decided by the return value alone, because the context may still hold the error that
        // skipRootRevocation let pass.
        if (X509_verify_cert (context.get()) != 1)
            return chainError (X509_STORE_CTX_get_error (context.get()));

        // The usage must be stated: a certificate without the extended key usage extension is
        // refused, not taken as fit for everything.
        if ((X509_get_extension_flags (certificate) & EXFLAG_XKUSAGE) == 0 ||
            (X509_get_extended_key_usage (certificate) & usage) == 0)
            return trustResult::wrongUsage;

        return trustResult::ok;
    }

    // Tries with revocation first, and again without it when the lists could not answer. The
    // second pass repeats the whole check because the first stopped at its first error, so expiry
    // or a wrong usage may not have been looked at yet. A certificate found to be revoked gets no
    // second pass.
    juce::uint32 verifyChainWithFallback (X509_STORE* store, X509* certificate, STACK_OF (X509) * untrusted,
                                          juce::int64 time, unsigned long usage)
    {
        const auto first = verifyChain (store, certificate, untrusted, time, true, usage);
        if (!isRevocationUnknown (first))
            return first;
        return verifyChain (store, certificate, untrusted, time, false, usage);
    }

    X509* firstSigner (PKCS7* p7)
    {
        auto* signers = PKCS7_get0_signers (p7, nullptr, 0);
        if (signers == nullptr)
            return nullptr;
        auto* signer = sk_X509_num (signers) > 0 ? sk_X509_value (signers, 0) : nullptr;
        // Frees just the list; the certificates in it belong to p7, so the signer returned is
        // valid as long as p7 is.
        sk_X509_free (signers);
        return signer;
    }

    bool digestEquals (const X509_ALGOR* algorithm, const ASN1_OCTET_STRING* expected, const unsigned char* data,
                       size_t length)
    {
        const ASN1_OBJECT* object = nullptr;
        X509_ALGOR_get0 (&object, nullptr, nullptr, algorithm);
        const auto* md = acceptedDigest (object);
        if (md == nullptr)
            return false;

        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        // The lengths are compared before the bytes: against an expected value of 20 bytes, a
        // 32-byte SHA-256 digest fails without memcmp reading past the end.
        return EVP_Digest (data, length, digest, &digestLength, md, nullptr) == 1 &&
               static_cast<int> (digestLength) == ASN1_STRING_length (expected) &&
               std::memcmp (digest, ASN1_STRING_get0_data (expected), digestLength) == 0;
    }

    /** When the signer's signature carries a valid RFC 3161 timestamp from a trusted time
        stamping authority, the time it vouches for; else 0. */
    juce::int64 countersignedTime (PKCS7_SIGNER_INFO* signerInfo, X509_STORE* store, juce::int64 now)
    {
        // These attributes lie outside what the signer signed, so the token has to prove itself
        // through its own signature, its imprint and its authority's chain. The first timestamp
        // attribute decides; if it fails, later ones are not tried.
        auto* attributes = signerInfo->unauth_attr;
        for (int i = 0; i < X509at_get_attr_count (attributes); ++i)
        {
            auto* attribute = X509at_get_attr (attributes, i);
            if (objectText (X509_ATTRIBUTE_get0_object (attribute)) != rfc3161TimestampOid)
                continue;

            const auto* value = X509_ATTRIBUTE_get0_type (attribute, 0);
            if (value == nullptr || value->type != V_ASN1_SEQUENCE)
                return 0;

            const unsigned char* p = value->value.sequence->data;
            Pkcs7 token (d2i_PKCS7 (nullptr, &p, value->value.sequence->length));
            if (token == nullptr || !PKCS7_type_is_signed (token.get()) ||
                PKCS7_verify (token.get(), nullptr, store, nullptr, nullptr, PKCS7_NOVERIFY) != 1)
                return 0;

            TimestampInfo info (PKCS7_to_TS_TST_INFO (token.get()));
            if (info == nullptr)
                return 0;

            // The timestamp vouches for this signature's own bytes.
            auto* imprint = TS_TST_INFO_get_msg_imprint (info.get());
            // Without this comparison a genuine timestamp made for another signature could be
            // attached here.
            if (!digestEquals (TS_MSG_IMPRINT_get_algo (imprint), TS_MSG_IMPRINT_get_msg (imprint),
                               ASN1_STRING_get0_data (signerInfo->enc_digest),
                               static_cast<size_t> (ASN1_STRING_length (signerInfo->enc_digest))))
                return 0;

            struct tm when = {};
            if (ASN1_TIME_to_tm (TS_TST_INFO_get_time (info.get()), &when) != 1)
                return 0;
            // The timestamp is in UTC, so timegm is used and not mktime, which would shift it by
            // the local time zone. A time later than now is not accepted.
            const auto time = static_cast<juce::int64> (timegm (&when));
            if (time <= 0 || time > now)
                return 0;

            auto* authority = firstSigner (token.get());
            if (authority == nullptr ||
                verifyChainWithFallback (store, authority, token->d.sign->cert, time, XKU_TIMESTAMP) != trustResult::ok)
                return 0;

            return time;
        }
        return 0;
    }
} // namespace

TrustAnchors systemTrustAnchors()
{
    // The certificate file is the default location built into the OpenSSL library. No revocation
    // lists are named.
    return {juce::File (X509_get_default_cert_file()), {}};
}

// Gives the first entry of the wanted kind in the subject's or issuer's name. A missing entry
// gives an empty text, so a signature can pass and still have no organisation, for example.
juce::String certificateName (const x509_st* certificate, int attribute, bool issuer)
{
    if (certificate == nullptr)
        return {};

    const auto* name = issuer ? X509_get_issuer_name (certificate) : X509_get_subject_name (certificate);
    const int index = X509_NAME_get_index_by_NID (name, attribute, -1);
    if (index < 0)
        return {};

    unsigned char* text = nullptr;
    const int length = ASN1_STRING_to_UTF8 (&text, X509_NAME_ENTRY_get_data (X509_NAME_get_entry (name, index)));
    if (length <= 0)
        return {};

    const auto result = quorlin::tolven::textOfUtf8Bytes (text, (size_t)length);
    // ASN1_STRING_to_UTF8 allocated this buffer, so it is freed here, after the result was made
    // from it.
    OPENSSL_free (text);
    return result;
}

juce::uint32 checkAuthenticode (const juce::File& file, const TrustAnchors& anchors, juce::int64 now,
                                AuthenticodeInfo& info)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return trustResult::subjectNotTrusted;

    return checkAuthenticode (in, anchors, now, info);
}

// Fills info just when the result is ok; on any other result info stays as the caller passed it.
juce::uint32 checkAuthenticode (juce::InputStream& in, const TrustAnchors& anchors, juce::int64 now,
                                AuthenticodeInfo& info)
{
    if (!in.setPosition (0))
        return trustResult::subjectNotTrusted;

    PeLayout layout;
    if (const auto result = readLayout (in, in.getTotalLength(), layout); result != trustResult::ok)
        return result;

    juce::MemoryBlock table;
    // A short read counts as a failure, because everything below trusts the block to hold
    // tableSize bytes.
    if (!in.setPosition (layout.tableOffset) ||
        static_cast<juce::int64> (in.readIntoMemoryBlock (table, layout.tableSize)) != layout.tableSize)
        return trustResult::subjectNotTrusted;

    // WIN_CERTIFICATE: length, revision 2.0, type PKCS_SIGNED_DATA, then the DER signature.
    const auto* entry = static_cast<const juce::uint8*> (table.getData());
    const auto length = static_cast<juce::int64> (readLE (entry, 4));
    // The length includes the 8 header bytes. It is checked against the table before it is used,
    // so that the parser cannot be led past the block.
    if (length < 8 || length > layout.tableSize || readLE (entry + 4, 2) != 0x0200 || readLE (entry + 6, 2) != 0x0002)
        return trustResult::noSignature;

    const unsigned char* der = entry + 8;
    Pkcs7 p7 (d2i_PKCS7 (nullptr, &der, static_cast<long> (length - 8)));
    if (p7 == nullptr || !PKCS7_type_is_signed (p7.get()))
        return trustResult::noSignature;

    // No signature covers its own entry: after the signature only the zero bytes that round the
    // entry up to eight, and no second entry after this one, or bytes could ride along unsigned.
    const auto* tableEnd = entry + layout.tableSize;
    // The parser has moved der behind the signature, so the zero test also covers what is left
    // within the entry's stated length. With a table of 5128 bytes, a length of 5124 leaves 4
    // bytes, which may stand if they are zero; a length of 5120 leaves 8, room for another entry
    // header, and is refused.
    if (layout.tableSize - length >= 8 || std::any_of (der, tableEnd, [] (juce::uint8 b) { return b != 0; }))
        return trustResult::badDigest;

    const unsigned char* content = nullptr;
    long contentLength = 0;
    if (!indirectContent (p7.get(), content, contentLength))
        return trustResult::subjectNotTrusted;

    auto store = makeStore (anchors);
    if (store == nullptr)
        return trustResult::untrustedRoot;

    // The signature over the signed attributes, and their digest of the indirect content.
    // The memory behind a buffer: PKCS7_verify copies a bare memory source first and loses the
    // copy when the signature's structure fails, a leak for each malformed download.
    Bio contentBio (BIO_new (BIO_f_buffer()));
    if (contentBio != nullptr)
        if (auto* memory = BIO_new_mem_buf (content, static_cast<int> (contentLength)); memory != nullptr)
            BIO_push (contentBio.get(), memory);
    if (contentBio == nullptr || BIO_next (contentBio.get()) == nullptr ||
        PKCS7_verify (p7.get(), nullptr, store.get(), contentBio.get(), nullptr, PKCS7_NOVERIFY | PKCS7_BINARY) != 1)
        return trustResult::badDigest;

    // The indirect content's digest of the image, against the file as it is now.
    const auto digestInfo = messageDigestOf (content, contentLength);
    if (digestInfo == nullptr)
        return trustResult::subjectNotTrusted;

    const X509_ALGOR* algorithm = nullptr;
    const ASN1_OCTET_STRING* expected = nullptr;
    X509_SIG_get0 (digestInfo.get(), &algorithm, &expected);
    const ASN1_OBJECT* algorithmObject = nullptr;
    X509_ALGOR_get0 (&algorithmObject, nullptr, nullptr, algorithm);
    const auto* md = acceptedDigest (algorithmObject);
    if (md == nullptr)
        return trustResult::subjectNotTrusted;

    // This ties the signature to the file: the check above covered the indirect content alone,
    // which merely holds a digest of the image.
    const auto actual = imageDigest (in, layout, md);
    if (actual.isEmpty() || static_cast<int> (actual.getSize()) != ASN1_STRING_length (expected) ||
        std::memcmp (actual.getData(), ASN1_STRING_get0_data (expected), actual.getSize()) != 0)
        return trustResult::badDigest;

    auto* signer = firstSigner (p7.get());
    auto* signerInfos = PKCS7_get_signer_info (p7.get());
    if (signer == nullptr || sk_PKCS7_SIGNER_INFO_num (signerInfos) < 1)
        return trustResult::noSignature;

    // The first signer info belongs to the certificate from firstSigner, as OpenSSL lists the
    // signers in the order of their infos. If the certificate was valid until 2000, the stamp says
    // 1500 and now is 3000, the chain is judged at 1500 and passes; without a stamp it is judged
    // at 3000 and is expired.
    const auto stamped = countersignedTime (sk_PKCS7_SIGNER_INFO_value (signerInfos, 0), store.get(), now);
    const auto result =
        verifyChainWithFallback (store.get(), signer, p7->d.sign->cert, stamped > 0 ? stamped : now, XKU_CODE_SIGN);
    if (result != trustResult::ok)
        return result;

    info.signerName = certificateName (signer, NID_commonName, false);
    info.signerOrganisation = certificateName (signer, NID_organizationName, false);
    info.issuerName = certificateName (signer, NID_commonName, true);
    return trustResult::ok;
}

AuthenticodeInfo verifyInstallerSignature (const juce::File& file, const TrustAnchors& anchors)
{
    AuthenticodeInfo info;
    // The check counts in seconds, as the certificate and timestamp times do, hence the division.
    const auto result = checkAuthenticode (file, anchors, juce::Time::currentTimeMillis() / 1000, info);
    // A refused signature leaves OpenSSL's error queue full; whatever uses OpenSSL next on this
    // thread (the network library) would read those errors as its own.
    ERR_clear_error();
    info.trusted = result == trustResult::ok;
    info.reason = trustErrorText (result);
    // The names are shown to be the signer's just by a passed check, so a refused file reports
    // none.
    if (!info.trusted)
        info.signerName = info.signerOrganisation = info.issuerName = {};
    return info;
}

AuthenticodeInfo verifyInstallerSignature (const juce::File& file)
{
    return verifyInstallerSignature (file, systemTrustAnchors());
}

} // namespace quorlin::updates
