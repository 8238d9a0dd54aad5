#!/usr/bin/env bash
# Makes the signed test installers in the given folder, fresh each time: a tiny Windows program,
# a test CA named with the issuer prefix, another CA, signers, a time-stamping authority and a
# revocation list, then the program signed by osslsigncode in each way the tests need.
#   make-signed-installers.sh <folder> <issuer prefix> <signer name>
set -euo pipefail
out="$1"; prefix="$2"; signer="$3"
mkdir -p "$out"; cd "$out"

cat > ca.cnf <<'CNF'
[ca]
default_ca = test_ca
[test_ca]
dir = .
database = $dir/index.txt
new_certs_dir = $dir/issued
serial = $dir/serial
crlnumber = $dir/crlnumber
default_md = sha256
policy = any_policy
unique_subject = no
copy_extensions = none
default_crl_days = 30
[any_policy]
commonName = supplied
organizationName = optional
[req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[sign_ext]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa_ext]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = critical,timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF

quiet() { "$@" > /dev/null 2> last-error.txt || { cat last-error.txt >&2; exit 1; }; }

# One CA per folder, as openssl ca keeps its database beside it.
make_ca() { # folder subject
  mkdir -p "$1/issued"; touch "$1/index.txt"; echo 1000 > "$1/serial"; echo 1000 > "$1/crlnumber"
  cp ca.cnf "$1/"
  (cd "$1"
   quiet openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr -subj "$2" -config ca.cnf
   quiet openssl ca -batch -config ca.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.pem -extensions ca_ext \
     -startdate 20200101000000Z -enddate 20450101000000Z -notext)
}

issue() { # ca-folder name subject extension start end
  quiet openssl req -new -newkey rsa:2048 -nodes -keyout "$2.key" -out "$2.csr" -subj "$3" -config ca.cnf
  (cd "$1" && quiet openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in "../$2.csr" -out "../$2.pem" \
     -extensions "$4" -startdate "$5" -enddate "$6" -notext)
}

make_ca ca "/CN=$prefix Test/O=Quorlin Test"
make_ca other-ca "/CN=Elsewhere Code Signing CA/O=Elsewhere"

issue ca signer "/CN=$signer/O=$signer" sign_ext 20240101000000Z 20440101000000Z
issue ca someone "/CN=Someone Else/O=Someone Else Ltd" sign_ext 20240101000000Z 20440101000000Z
issue ca expired "/CN=$signer/O=$signer" sign_ext 20200101000000Z 20210101000000Z
issue ca revoked "/CN=$signer/O=$signer" sign_ext 20240101000000Z 20440101000000Z
issue ca tsa "/CN=Quorlin Test Time Stamping/O=Quorlin Test" tsa_ext 20200101000000Z 20440101000000Z
issue other-ca elsewhere "/CN=$signer/O=$signer" sign_ext 20240101000000Z 20440101000000Z

(cd ca && quiet openssl ca -config ca.cnf -revoke ../revoked.pem -keyfile ca.key -cert ca.pem \
   && quiet openssl ca -config ca.cnf -gencrl -keyfile ca.key -cert ca.pem -out ../crl.pem)
cat ca/ca.pem other-ca/ca.pem > anchors.pem
cp ca/ca.pem ca.pem

printf 'int main (void) { return 0; }\n' > tiny.c
quiet x86_64-w64-mingw32-gcc -Os -s -o unsigned.exe tiny.c

sign() { # key-name output [extra...]
  local name="$1" output="$2"; shift 2
  quiet osslsigncode sign -certs "$name.pem" -key "$name.key" -h sha256 -in unsigned.exe -out "$output" "$@"
}
sign signer signed.exe
sign someone wrong-signer.exe
sign elsewhere other-issuer.exe
sign expired expired.exe
sign expired expired-timestamped.exe -TSA-certs tsa.pem -TSA-key tsa.key -TSA-time 1590000000
sign revoked revoked.exe

# A byte of the program's code changed after signing.
cp signed.exe tampered.exe
offset=$(( 0x400 + 64 ))
byte=$(od -An -tu1 -j "$offset" -N1 tampered.exe | tr -d ' ')
printf "$(printf '\\%03o' $(( (byte + 1) % 256 )))" | dd of=tampered.exe bs=1 seek="$offset" conv=notrunc status=none
