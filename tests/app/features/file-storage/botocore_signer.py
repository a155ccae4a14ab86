#!/usr/bin/python3
"""Signs requests with botocore's S3 Signature V4 signer: the independent
oracle of the object store client's signing tests.

Reads a JSON list of requests on stdin, each
  {"method", "url", "headers": [[name, value], ...], "accessKeyId",
   "secretAccessKey", "region", "timestamp": "yyyymmddThhmmssZ"}
and prints a JSON list of {"canonicalRequest", "authorization"}, one per request.
The headers are signed exactly as given (Host, Date, x-amz-date and
x-amz-content-sha256 included), as the client sends them.
"""
import json
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def sign(entry):
    request = AWSRequest(method=entry["method"], url=entry["url"])
    for name, value in entry["headers"]:
        request.headers[name] = value
    request.context["timestamp"] = entry["timestamp"]
    credentials = Credentials(entry["accessKeyId"], entry["secretAccessKey"])
    signer = S3SigV4Auth(credentials, "s3", entry["region"])
    canonical = signer.canonical_request(request)
    string_to_sign = signer.string_to_sign(request, canonical)
    signature = signer.signature(string_to_sign, request)
    headers_to_sign = signer.headers_to_sign(request)
    authorization = "AWS4-HMAC-SHA256 Credential=%s, SignedHeaders=%s, Signature=%s" % (
        signer.scope(request),
        signer.signed_headers(headers_to_sign),
        signature,
    )
    return {"canonicalRequest": canonical, "authorization": authorization}


json.dump([sign(entry) for entry in json.load(sys.stdin)], sys.stdout)
