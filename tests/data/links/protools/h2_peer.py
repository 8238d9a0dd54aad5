"""An HTTP/2 server end for the Pro Tools link's connection tests, spoken by the h2 package.

It listens on a free loopback port and prints "port N", takes one client, sends its own
SETTINGS, a PING and a WINDOW_UPDATE, and once the client has acknowledged the SETTINGS and
answered the PING it says GOAWAY and prints what it saw of the client, one fact a line.
"""

import socket
import sys

import h2.config
import h2.connection
import h2.events
import h2.settings

PING_BYTES = b"halverin"


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(20)
    print("port", listener.getsockname()[1], flush=True)

    client, _ = listener.accept()
    client.settimeout(20)

    connection = h2.connection.H2Connection(h2.config.H2Configuration(client_side=False))
    connection.initiate_connection()
    connection.update_settings({h2.settings.SettingCodes.MAX_FRAME_SIZE: 32768})
    connection.ping(PING_BYTES)
    connection.increment_flow_control_window(1000)
    client.sendall(connection.data_to_send())

    facts = []
    acknowledged = False
    answered = False

    while not (acknowledged and answered):
        data = client.recv(65536)
        if not data:
            facts.append("client closed early")
            break
        for event in connection.receive_data(data):
            if isinstance(event, h2.events.RemoteSettingsChanged):
                for code, change in sorted(event.changed_settings.items()):
                    facts.append("client setting %d = %d" % (int(code), change.new_value))
            elif isinstance(event, h2.events.WindowUpdated) and event.stream_id == 0:
                facts.append("connection window raised by %d" % event.delta)
            elif isinstance(event, h2.events.SettingsAcknowledged):
                acknowledged = True
                facts.append("settings acknowledged")
            elif isinstance(event, h2.events.PingAckReceived):
                answered = event.ping_data == PING_BYTES
                facts.append("ping answered" if answered else "ping answered wrongly")
        client.sendall(connection.data_to_send())

    connection.close_connection(error_code=0, last_stream_id=0)
    client.sendall(connection.data_to_send())

    for fact in facts:
        print(fact, flush=True)

    # Wait for the client to hang up, so that it reads the GOAWAY before the socket closes.
    try:
        while client.recv(65536):
            pass
    except OSError:
        pass
    print("done", flush=True)


if __name__ == "__main__":
    sys.exit(main())
