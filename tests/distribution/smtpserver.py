"""A loopback SMTP server for the mail tests.

Prints "READY <port>" once it listens, then writes one JSON object a line to
the events file for each thing that happens: a connection, a login attempt,
MAIL FROM, RCPT TO and the exact bytes of each message received. With
--silent it only listens on 127.0.0.1, like a server that hangs.
"""
import argparse
import asyncio
import base64
import json
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Recorder:
    def __init__(self, path, args):
        self.file = open(path, "a", encoding="utf-8")
        self.args = args
        self.mails = 0
        self.live = False  # the controller's own start-up probe is not recorded

    def event(self, **fields):
        if not self.live:
            return
        self.file.write(json.dumps(fields) + "\n")
        self.file.flush()

    # aiosmtpd handler hooks
    async def handle_MAIL(self, server, session, envelope, address, options):
        self.event(ev="mail", address=address)
        if self.args.refuse_mail:
            # The same reply code as a refused recipient's.
            return "550 5.7.1 Sender not allowed"
        envelope.mail_from = address
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        ok = address != self.args.refuse_rcpt
        self.event(ev="rcpt", address=address, ok=ok)
        if not ok:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.mails += 1
        self.event(ev="data", mail_from=envelope.mail_from, rcpt_tos=envelope.rcpt_tos,
                   data=base64.b64encode(envelope.original_content).decode("ascii"))
        if self.args.stall:
            await asyncio.sleep(self.args.stall)
        if self.args.drop_after and self.mails >= self.args.drop_after:
            server.transport.abort()
            return "421 closing"
        if self.args.refuse_data:
            return "554 5.6.0 Message refused"
        return "250 Message accepted"

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and not self.args.deny_auth \
            and auth_data.login.decode() == self.args.user \
            and auth_data.password.decode() == self.args.password
        login = auth_data.login.decode() if isinstance(auth_data, LoginPassword) else ""
        password = auth_data.password.decode() if isinstance(auth_data, LoginPassword) else ""
        self.event(ev="auth", mechanism=mechanism, login=login, password=password, ok=ok)
        return AuthResult(success=ok, handled=False)


class CountingSMTP(SMTP):
    def connection_made(self, transport):
        self.event_handler.event(ev="connect")
        super().connection_made(transport)


class CountingController(Controller):
    def factory(self):
        return CountingSMTP(self.handler, **self.SMTP_kwargs)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--events", required=True)
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--deny-auth", action="store_true")
    p.add_argument("--refuse-rcpt", default="")
    p.add_argument("--refuse-data", action="store_true")
    p.add_argument("--refuse-mail", action="store_true")
    p.add_argument("--drop-after", type=int, default=0)
    p.add_argument("--stall", type=float, default=0)
    p.add_argument("--cert", default="")
    p.add_argument("--key", default="")
    p.add_argument("--silent", action="store_true",
                   help="take connections and never say a word")
    args = p.parse_args()

    if args.silent:
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(8)
            print("READY %d" % listener.getsockname()[1], flush=True)
            sys.stdin.read()
        return

    recorder = Recorder(args.events, args)
    kwargs = dict(decode_data=False, auth_require_tls=False,
                  authenticator=recorder.authenticate,
                  auth_exclude_mechanism=["PLAIN"])
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        kwargs.update(tls_context=context, require_starttls=True)
    port = free_port()
    controller = CountingController(recorder, hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    recorder.live = True
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()  # runs until the test closes our input
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
