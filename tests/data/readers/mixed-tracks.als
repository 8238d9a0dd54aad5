<?xml version="1.0" encoding="UTF-8"?>
<Ableton MajorVersion="5" MinorVersion="11.0_433" Creator="Ableton Live 11.3">
	<LiveSet>
		<Tracks>
			<GroupTrack Id="3">
				<Name>
					<EffectiveName Value="Band" />
					<UserName Value="Band" />
				</Name>
				<TrackGroupId Value="-1" />
			</GroupTrack>
			<AudioTrack Id="8">
				<Name>
					<EffectiveName Value="1-Guitar" />
					<UserName Value="" />
				</Name>
				<TrackGroupId Value="3" />
				<DeviceChain>
					<DeviceChain>
						<Devices>
							<Reverb Id="0">
								<Name><EffectiveName Value="Not a track name" /></Name>
								<TrackGroupId Value="99" />
							</Reverb>
						</Devices>
					</DeviceChain>
				</DeviceChain>
			</AudioTrack>
			<MidiTrack Id="9">
				<Name>
					<EffectiveName Value="2-Keys" />
					<UserName Value=" Drums " />
				</Name>
				<TrackGroupId Value="3" />
			</MidiTrack>
			<ReturnTrack Id="10">
				<Name>
					<EffectiveName Value="A-Reverb" />
					<UserName Value="" />
				</Name>
				<TrackGroupId Value="-1" />
			</ReturnTrack>
			<ReturnTrack Id="11">
				<Name>
					<EffectiveName Value="B-Delay" />
					<UserName Value="" />
				</Name>
				<TrackGroupId Value="-1" />
			</ReturnTrack>
		</Tracks>
		<MasterTrack>
			<Name>
				<EffectiveName Value="Master" />
				<UserName Value="" />
			</Name>
			<DeviceChain>
				<Mixer>
					<Tempo>
						<LomId Value="0" />
						<Manual Value="98.5" />
					</Tempo>
				</Mixer>
			</DeviceChain>
		</MasterTrack>
		<SendsPre>
			<SendPreBool Id="0" Value="true" />
			<SendPreBool Id="1" Value="false" />
		</SendsPre>
	</LiveSet>
</Ableton>
