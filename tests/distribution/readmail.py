"""Reads mails as a mail program would and prints what it understood.

Input: a JSON list of Base64 messages. Output: a JSON list with, for each
message, its decoded From, To, Reply-To and Subject, its body text and its
Content-Type parameters.
"""
import base64
import email
import email.header
import email.policy
import email.utils
import json
import sys


def read(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    compat = email.message_from_bytes(raw, policy=email.policy.compat32)
    def header(name):
        value = msg[name]
        return None if value is None else str(value)
    def address(name):
        # Decoded as RFC 2047 says: blanks between adjacent encoded words in a
        # display name are dropped (the newer parser keeps one there).
        value = compat[name]
        if value is None:
            return None
        display, addr = email.utils.parseaddr(value)
        decoded = str(email.header.make_header(email.header.decode_header(display)))
        return {"name": decoded, "address": addr}
    return {
        "from": address("From"), "to": address("To"), "reply_to": header("Reply-To"),
        "subject": header("Subject"), "x_mailer": header("X-Mailer"),
        "charset": msg.get_content_charset(), "body": msg.get_content(),
        "defects": [str(d) for d in msg.defects],
    }


print(json.dumps([read(base64.b64decode(m)) for m in json.load(sys.stdin)], ensure_ascii=False))
