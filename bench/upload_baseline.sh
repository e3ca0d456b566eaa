#!/usr/bin/env bash
# The chunked file service's work for one file, done by standard tools, as the uploader's benchmark baseline:
# `md5sum` of the whole file, the exist check, init, then per 10 MiB block its MD5 and one `curl` request
# with the signed policy and the block as "FileData" to "/block/bput", then the merge. The same requests as
# KWChunkedUploader sends; prints the merge's "FileKey".
#
#   upload_baseline.sh FILE SERVICE-BASE SIGNING-KEY
set -euo pipefail
file=$1 base=$2 key=$3
readonly blockSize=10485760

now() { local t=${EPOCHREALTIME/./}; printf '%s' "${t:0:13}"; }
# Sets $policy (Base64 of the JSON text) and $signature (MD5 of the policy and the key).
sign() {
    policy=$(printf '%s' "$1" | base64 -w0)
    signature=$(printf '%s%s' "$policy" "$key" | md5sum)
    signature=${signature:0:32}
}
# A text member of a compact JSON reply on standard input.
member() { sed -n "s/.*\"$1\":\"\\([^\"]*\\)\".*/\\1/p"; }
fail() { echo "upload_baseline.sh: $*" >&2; exit 1; }

md5=$(md5sum "$file")
md5=${md5:0:32}
size=$(stat -c %s "$file")
blocks=$(((size + blockSize - 1) / blockSize))

reply=$(curl -sS -H 'Expect:' --data-urlencode "filekey=$md5" "$base/Upload/ExistFile")
[[ $reply == *'"status":0'* ]] || fail "the exist check said: $reply"

init="{\"Expiration\":\"$(now)\",\"FileBlocks\":\"$blocks\",\"FileHash\":\"$md5\","
sign "$init\"FileSize\":\"$size\",\"FileType\":\"mp4\"}"
reply=$(curl -sS -H 'Expect:' --data-urlencode "Policy=$policy" --data-urlencode "Signature=$signature" \
    --data-urlencode "Time=$(now)" "$base/block/init")
token=$(member SaveToken <<<"$reply")
host=$(member Host <<<"$reply")
[[ -n $token && -n $host ]] || fail "init said: $reply"

for ((i = 0; i < blocks; i++)); do
    hash=$(dd if="$file" bs=$blockSize skip=$i count=1 status=none | md5sum)
    sign "{\"BlockHash\":\"${hash:0:32}\",\"BlockIndex\":\"$i\",\"Expiration\":\"$(now)\",\"SaveToken\":\"$token\"}"
    reply=$(dd if="$file" bs=$blockSize skip=$i count=1 status=none |
        curl -sS -H 'Expect:' --form-string "Policy=$policy" --form-string "Signature=$signature" \
            --form-string "Time=$(now)" -F "FileData=@-;filename=$(now);type=application/octet-stream" \
            "$host/block/bput")
    [[ $reply == *'"Status":'* ]] || fail "block $i: $reply"
done

sign "{\"Expiration\":\"$(now)\",\"SaveToken\":\"$token\"}"
reply=$(curl -sS -H 'Expect:' --data-urlencode "Policy=$policy" --data-urlencode "Signature=$signature" \
    --data-urlencode "Time=$(now)" "$host/block/mkfile")
member FileKey <<<"$reply"
