"""A throw-away FTP(S) server on 127.0.0.1 for the transfer tests.

Prints "READY <port>" once it listens, and one line per event the tests look
at ("CMD <verb>", "LOGIN <user>", "FAIL-LOGIN <user>"). With --tls it makes
its own certificate (written to --cert-out for the client to trust) and
offers explicit TLS; with --cut-after N an upload's data connection is
dropped after N bytes; with --read-rate N an upload is read at about N bytes
a second through a small receive buffer.
"""
import argparse
import datetime
import ipaddress
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.log import logger
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_FTPHandler, TLS_DTPHandler
from pyftpdlib.servers import FTPServer


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def make_certificate(directory):
    cert_path = os.path.join(directory, "server.crt")
    key_path = os.path.join(directory, "server.key")
    # A certificate made for an earlier server of the same test run serves.
    if os.path.exists(cert_path) and os.path.exists(key_path):
        return cert_path, key_path
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    from cryptography.x509.oid import NameOID

    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.utcnow()
    cert = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=2))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]),
                       critical=False)
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        .sign(key, hashes.SHA256())
    )
    # The key first, the certificate last: a certificate on disk has its key.
    with open(key_path, "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                  serialization.NoEncryption()))
    with open(cert_path, "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    return cert_path, key_path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--cert-dir")
    parser.add_argument("--cut-after", type=int, default=0)
    parser.add_argument("--read-rate", type=int, default=0)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    base_dtp = TLS_DTPHandler if args.tls else DTPHandler
    base_ftp = TLS_FTPHandler if args.tls else FTPHandler

    class Dtp(base_dtp):
        # pyftpdlib 1.5.7 closes a data connection that is still in its TLS
        # handshake (fixed upstream later); it must stay readable meanwhile.
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

        def __init__(self, sock, cmd_channel):
            if args.read_rate:
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
            super().__init__(sock, cmd_channel)

        def handle_read(self):
            if args.read_rate and self.receive:
                # One read of at most ac_in_buffer_size bytes, then a pause
                # that keeps the rate.
                time.sleep(self.ac_in_buffer_size / float(args.read_rate))
            super().handle_read()
            if args.cut_after and self.receive and self.tot_bytes_received >= args.cut_after:
                say("CUT")
                # As a server whose transfer broke off: the data connection
                # drops and the command connection says so.
                self._resp = ("426 Connection closed; transfer aborted.", logger.debug)
                self.close()

        handle_read_event = handle_read

    class Handler(base_ftp):
        dtp_handler = Dtp

        def pre_process_command(self, line, cmd, arg):
            say("CMD " + cmd)
            return super().pre_process_command(line, cmd, arg)

        def on_login(self, username):
            say("LOGIN " + username)

        def on_login_failed(self, username, password):
            say("FAIL-LOGIN " + username)

    Handler.authorizer = authorizer
    # A wrong password is answered at once rather than after pyftpdlib's pause.
    Handler.auth_failed_timeout = 0
    Handler.passive_ports = None
    if args.tls:
        cert, key = make_certificate(args.cert_dir)
        Handler.certfile = cert
        Handler.keyfile = key
        Handler.tls_control_required = False
        Handler.tls_data_required = False

    server = FTPServer(("127.0.0.1", 0), Handler)
    say("READY %d" % server.socket.getsockname()[1])
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
