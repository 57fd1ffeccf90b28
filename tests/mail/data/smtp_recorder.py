"""A small SMTP peer for the mail tests, on 127.0.0.1 only.

Usage: smtp_recorder.py OUTPUT_DIR [--starttls] [REFUSED_RECIPIENT ...]

Listens on a free port of 127.0.0.1 and prints that port on its first line of output.
With --starttls it offers STARTTLS with a self-signed certificate made on the spot (with the
openssl command), which a client that verifies certificates must refuse.
Every accepted message is recorded as OUTPUT_DIR/message-N.eml (the data exactly as
received) and OUTPUT_DIR/message-N.envelope (MAIL FROM on the first line, then one line per
RCPT TO). Each SMTP command seen is appended to OUTPUT_DIR/commands.log. Recipients named
on the command line are refused with 550.
"""

import asyncio
import os
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP


class Recorder:
    def __init__(self, output, refused):
        self.output = output
        self.refused = {r.lower() for r in refused}
        self.count = 0

    def _log(self, line):
        with open(os.path.join(self.output, "commands.log"), "a", encoding="utf-8") as log:
            log.write(line + "\n")

    def _write(self, name, data):
        path = os.path.join(self.output, name)
        with open(path + ".part", "wb") as f:
            f.write(data)
        os.replace(path + ".part", path)

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self._log("EHLO " + hostname)
        session.host_name = hostname
        return responses

    async def handle_NOOP(self, server, session, envelope, arg):
        self._log("NOOP")
        return "250 OK"

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self._log("MAIL " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self._log("RCPT " + address)
        if address.lower() in self.refused:
            return "550 5.1.1 Destinataire inconnu"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        self._log("DATA")
        base = "message-%d" % self.count
        lines = [envelope.mail_from] + list(envelope.rcpt_tos)
        self._write(base + ".eml", envelope.original_content)
        self._write(base + ".envelope", ("\n".join(lines) + "\n").encode("utf-8"))
        return "250 Message accepted"


def self_signed_context(output):
    cert = os.path.join(output, "peer-cert.pem")
    key = os.path.join(output, "peer-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


async def main():
    output = sys.argv[1]
    args = sys.argv[2:]
    context = None
    if "--starttls" in args:
        args.remove("--starttls")
        context = self_signed_context(output)
    handler = Recorder(output, args)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, decode_data=False, hostname="peer.test", tls_context=context,
                     auth_require_tls=True),
        "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    print(port, flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
