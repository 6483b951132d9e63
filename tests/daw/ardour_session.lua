-- Runs in Ardour's headless Lua session tool, one session per process (Ardour's
-- engine does not always survive a second session in one process):
--
--   ardourN-lua ardour_session.lua <step> <session folder> <VST3 folder>
--
--   make    a session whose stereo track "Take" runs KSV Vantory, saved with a state
--           of the plug-in's own that has A/B slots and a preset record in it;
--   record  opens it, sets the plug-in's parameters, rolls the transport over the
--           dummy backend's white noise for a few seconds while recording, and saves;
--   reopen  opens it again, checks the plug-in, its values and the audio, and saves
--           the snapshot "reopened", from which the caller reads the plug-in's state.
--
-- The track "Dry" records the backend's signal as it comes in; "Print" records what
-- comes out of "Take". Every line printed for the caller starts with "ok", "FAIL" or
-- "SKIP"; a step that passed ends with "ok   <step> done".

local mode, folder, vst3Folder = arg[1], arg[2], arg[3]
io.stdout:setvbuf ("line") -- Ardour may leave without flushing what was printed
local sessionName = "vantory"
local sampleRate = 48000
local recordSeconds = 3

-- The values the test sets, normalised, in the plug-in's parameter order (threshold,
-- ratio, knee, attack, release, lookahead, sidechain, makeup, detector): each one an
-- exact binary fraction that lands on its parameter's step.
local values = { 0.25, 0.5, 0.375, 0.625, 0.75, 0.125, 0.875, 0.5, 1 }

local failures = 0
local function check (ok, what)
    print ((ok and "ok   " or "FAIL ") .. what)
    if not ok then failures = failures + 1 end
end

local function finish ()
    close_session ()
    print (failures == 0 and "ok   " .. mode .. " done" or "FAIL " .. mode .. ": " .. failures .. " checks failed")
end

-- The engine: Ardour's own dummy backend, which needs no sound card and no server.
ARDOUR.config ():set_hide_dummy_backend (false)
ARDOUR.config ():set_plugin_path_vst3 (vst3Folder)
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then
    print ("SKIP this Ardour has no dummy backend")
    return
end
backend:set_device_name ("Uniform White Noise")
backend:set_sample_rate (sampleRate)

local function track (name) return Session:route_by_name (name):to_track () end

-- A state as the plug-in writes it (JUCE's binary XML: "VC2!", the text's length, the
-- text, a zero byte) in a .vstpreset, the form in which Ardour keeps a VST3 plug-in's
-- state: slot B active, slot A holding other settings, and the factory preset "Smash"
-- recorded as loaded.
local function statePreset (classId)
    local xml = '<?xml version="1.0" encoding="UTF-8"?>\n'
        .. '<PARAMETERS><PARAM id="threshold" value="-30.0"/><PARAM id="ratio" value="10.0"/>'
        .. '<AB slot="1"><SlotA threshold="0.9" ratio="0.1"/><SlotB threshold="0.5" ratio="0.47368421052631576"/></AB>'
        .. '<KQ_PRESET name="Smash" factory="1"><LOADED><PARAM id="threshold" value="-30.0"/>'
        .. '<PARAM id="ratio" value="10.0"/></LOADED></KQ_PRESET></PARAMETERS>'
    local state = string.pack ("<c4I4", "VC2!", #xml) .. xml .. "\0"
    local header = 4 + 4 + 32 + 8
    return string.pack ("<c4i4c32i8", "VST3", 1, classId, header + #state) .. state
        .. string.pack ("<c4i4c4i8i8", "List", 1, "Comp", header, #state)
end

local function base64 (bytes)
    local digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    local out = {}
    for i = 1, #bytes, 3 do
        local a, b, c = bytes:byte (i, i + 2)
        local n = a << 16 | (b or 0) << 8 | (c or 0)
        for k = 3, 0, -1 do
            local d = n >> (6 * k) & 63
            out[#out + 1] = digits:sub (d + 1, d + 1)
        end
        if not c then out[#out] = "=" end
        if not b then out[#out - 1] = "=" end
    end
    return table.concat (out)
end

local function pluginInsert ()
    local processor = track ("Take"):nth_plugin (0)
    if processor:isnil () then return nil end
    return processor
end

-- Every recorded sample of a track's region, channel by channel.
local function recording (name)
    local regions = {}
    for region in track (name):playlist ():region_list ():iter () do regions[#regions + 1] = region end
    if #regions ~= 1 then return nil end
    local readable = regions[1]:to_audioregion ():to_readable ()
    local length = readable:readable_length ()
    local buffer = ARDOUR.DSP.DspShm (8192)
    local channels = {}
    for c = 0, readable:n_channels () - 1 do
        local samples, position = {}, 0
        while position < length do
            local n = readable:read (buffer:to_float (0), position, math.min (8192, length - position), c)
            if n <= 0 then break end
            local block = buffer:to_float (0):array ()
            for i = 1, n do samples[position + i] = block[i] end
            position = position + n
        end
        channels[c + 1] = samples
    end
    return channels
end

-- Puts a state of the plug-in's own into the saved session, in place of the one
-- Ardour saved, as a project left with A/B and presets in use would hold it. Ardour
-- takes such a state when it opens a session; handed one at run time (a .vstpreset),
-- Ardour 7.3 hangs, as its preset loading holds a lock that the plug-in's
-- restartComponent call, which JUCE makes for every state it is given, waits for.
local function replacePluginState (classId)
    local file = folder .. "/" .. sessionName .. ".ardour"
    local input = assert (io.open (file, "rb"))
    local text = input:read ("a")
    input:close ()
    local replaced, count = text:gsub ("<chunk>.-</chunk>", "<chunk>" .. base64 (statePreset (classId)) .. "</chunk>")
    check (count == 1, "the saved session holds one plug-in state")
    local output = assert (io.open (file, "wb"))
    output:write (replaced)
    output:close ()
end

if mode == "make" then
    if not create_session (folder, sessionName, sampleRate) then
        print ("SKIP Ardour could not start its engine and make a session")
        return
    end
    local function newTrack (name)
        return Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true, false):front ()
    end
    local take, dry, print_ = newTrack ("Take"), newTrack ("Dry"), newTrack ("Print")

    local plugin = ARDOUR.LuaAPI.new_plugin (Session, "KSV Vantory", ARDOUR.PluginType.VST3, "")
    check (not plugin:isnil (), "Ardour finds KSV Vantory in " .. vst3Folder)
    if plugin:isnil () then return finish () end
    check (take:add_processor_by_index (plugin, 0, nil, true) == 0, "KSV Vantory sits on the stereo track")
    local classId = plugin:to_insert ():plugin (0):unique_id ()

    -- "Take" and "Dry" hear the same two inputs; "Take" feeds "Print" straight,
    -- without its panner, which would scale the audio.
    for _, io in ipairs ({ take:input (), dry:input (), take:output (), print_:input () }) do
        io:disconnect_all (nil)
    end
    for c = 0, 1 do
        take:input ():audio (c):connect ("system:capture_" .. (c + 1))
        dry:input ():audio (c):connect ("system:capture_" .. (c + 1))
        take:output ():audio (c):connect (print_:input ():audio (c):name ())
    end
    take:panner_shell ():set_bypassed (true)

    check (Session:save_state ("", false, false, false, false, false) == 0, "the session saves")
    close_session ()
    replacePluginState (classId)
    print (failures == 0 and "ok   make done" or "FAIL make: " .. failures .. " checks failed")
    return
end

local function open ()
    local ok = load_session (folder, sessionName) ~= nil
    check (ok, "the session opens")
    return ok
end

if mode == "record" then
    if not open () then return finish () end
    local plugin = pluginInsert ()
    check (plugin ~= nil, "KSV Vantory is on the track")
    if plugin == nil then return finish () end
    for i, value in ipairs (values) do
        ARDOUR.LuaAPI.set_processor_param (plugin, i - 1, value)
    end

    -- "Take" plays what it hears rather than its empty playlist.
    track ("Take"):monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput,
                                                    PBD.GroupControlDisposition.NoGroup)
    for _, name in ipairs ({ "Dry", "Print" }) do
        track (name):rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
    end
    Session:maybe_enable_record (false)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (recordSeconds * 1000000)
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (500000)
    check (Session:transport_sample () >= (recordSeconds - 1) * sampleRate, "the transport rolled")

    check (Session:save_state ("", false, false, false, false, false) == 0, "the session saves")
    return finish ()
end

if mode == "reopen" then
    if not open () then return finish () end

    local plugin = pluginInsert ()
    check (plugin ~= nil and plugin:name () == "KSV Vantory", "KSV Vantory is back on the track")
    if plugin == nil then return finish () end
    check (not plugin:to_insert ():isnil () and plugin:to_insert ():type () == ARDOUR.PluginType.VST3,
           "as the VST3 plug-in itself, not a stand-in")
    for i, value in ipairs (values) do
        local got = ARDOUR.LuaAPI.get_processor_param (plugin, i - 1, true)
        check (math.abs (got - value) < 1e-6,
               string.format ("parameter %d is back at %g (got %.9g)", i - 1, value, got))
    end

    -- What came out of the plug-in must be what went in, to the bit.
    local input, output = recording ("Dry"), recording ("Print")
    check (input ~= nil and output ~= nil, "both recordings are in the session")
    if input ~= nil and output ~= nil then
        local length = math.min (#input[1], #output[1])
        check (length >= (recordSeconds - 1) * sampleRate, string.format ("%d samples were recorded", length))
        for c = 1, 2 do
            local first
            for i = 1, length do
                if input[c][i] ~= output[c][i] then first = i break end
            end
            check (first == nil, string.format ("channel %d passes through bit for bit%s", c,
                                                first and string.format (" (differs from sample %d)", first - 1) or ""))
        end
        local silent = true
        for i = 1, length do if input[1][i] ~= 0 then silent = false break end end
        check (not silent, "the signal is not silence")
    end

    check (Session:save_state ("reopened", false, false, false, false, false) == 0, "the reopened session saves")
    return finish ()
end

print ("FAIL unknown mode " .. tostring (mode))
