// The built-in catalog text (UTF-8). Each program string's "en:" line is
// the exact English text that the program passes to zol_tr, written with
// the catalog escapes.
#include "engine/base/zolcat_builtin.h"

// Holds the catalog as one char array: adjacent raw literals join at compile time with nothing
// between them, so each piece ends in a newline to keep the next comment or "id:" at the start of
// a line. Raw text keeps escapes as typed: \n here is a backslash and an n, which whoever reads
// the catalog must decode. Trailing spaces count too, as in "FPS: %s ". A translation needs the
// same % conversions in the same order as its English, since printf-style arguments go by
// position: port.combat.hit_you takes %s, then %d, in both lines. No entry may contain the closing
// )ZOLCAT" sequence.
const char Zol_builtin_catalog[] =
R"ZOLCAT(# Program strings of the base services, 2D graphics and game data

id: port.data.missing
en: The game data is not in %s/data.\n\nRun the setup program again, or start the game with -datadir.
tr: Los datos del juego no están en %s/data.\n\nVuelva a ejecutar el programa de instalación o inicie el juego con -datadir.

id: port.crash.box
en: TARVEN-ZOL stopped because of an error.\n\nA report is in the log folder:\n%s\n\nPlease send the files\n%s\n%s
tr: TARVEN-ZOL se ha detenido por un error.\n\nHay un informe en la carpeta de registros:\n%s\n\nEnvíe por favor los archivos\n%s\n%s

id: port.text.open
en: Cannot open file ZOLE.TEX
tr: No se puede abrir el archivo ZOLE.TEX

id: port.text.short
en: Not enough strings in text file - expecting %d, found %d
tr: Faltan textos en el archivo de textos: se esperaban %d y hay %d

id: port.text.escape
en: Unsupported key sequence <\\%c> on line %d of file <%s>
tr: Secuencia de escape no admitida <\\%c> en la línea %d del archivo <%s>

id: port.palette.open
en: Can't open palette file <%s>
tr: No se puede abrir el archivo de paleta <%s>

id: port.palette.size
en: The palette file %s is damaged: it has %d bytes, not %d
tr: El archivo de paleta %s está dañado: tiene %d bytes, no %d

id: port.font.open
en: Can't open font file %s
tr: No se puede abrir el archivo de fuente %s

id: port.font.magic
en: File %s is not a font file
tr: El archivo %s no es un archivo de fuente

id: port.font.short
en: Font file %s is too short
tr: El archivo de fuente %s es demasiado corto

id: port.font.empty
en: Font file %s has no characters
tr: El archivo de fuente %s no tiene caracteres

id: port.tables.level
en: Cannot load the tables of level '%s'
tr: No se pueden cargar las tablas del nivel '%s'

id: port.font.header
en: Font file %s has a bad header
tr: El archivo de fuente %s tiene una cabecera errónea

id: port.window.open
en: Cannot open the window
tr: No se puede abrir la ventana

id: port.demo.create_failed
en: Cannot create the demo file
tr: No se puede crear el archivo de demo

id: port.demo.rename_failed
en: Cannot rename the demo file
tr: No se puede renombrar el archivo de demo

id: port.demo.strip_open_failed
en: Can't open output file
tr: No se puede abrir el archivo de salida

id: port.demo.strip_bytes
en: Strip how many bytes
tr: Cuántos bytes recortar

id: port.demo.damaged
en: The demo file %s is damaged: %s
tr: El archivo de demo %s está dañado: %s

id: port.demo.frame_number
en: a frame has the negative number %d
tr: un fotograma tiene el número negativo %d

id: port.demo.score
en: a score event of %d points takes the score %d out of range
tr: un evento de puntuación de %d puntos saca la puntuación %d de su rango

)ZOLCAT"
R"ZOLCAT(# Level files

id: port.level.1
en: The level file is damaged: %s (offset %d, %d records of %d bytes, file size %d)
tr: El archivo del nivel está dañado: %s (posición %d, %d registros de %d bytes, tamaño del archivo %d)

id: port.level.2
en: The level file is damaged: %s
tr: El archivo del nivel está dañado: %s

id: port.level.3
en: Segment %d has the vertex number %d (%d vertices)
tr: El segmento %d tiene el número de vértice %d (%d vértices)

id: port.level.4
en: Segment %d has the child number %d (%d segments)
tr: El segmento %d tiene el número de vecino %d (%d segmentos)

id: port.level.5
en: Segment %d, side %d has the wall number %d
tr: El segmento %d, lado %d, tiene el número de pared %d

id: port.level.6
en: Too many textures (%d, maximum %d) in the mine file
tr: Demasiadas texturas (%d, máximo %d) en el archivo de la mina

id: port.level.7
en: Bad texture name size (%d) in the mine file
tr: Tamaño de nombre de textura erróneo (%d) en el archivo de la mina

id: port.level.8
en: Too many vertices (%d, maximum %d) in the mine file
tr: Demasiados vértices (%d, máximo %d) en el archivo de la mina

id: port.level.9
en: Bad vertex table (%d records of %d bytes) in the mine file
tr: Tabla de vértices errónea (%d registros de %d bytes) en el archivo de la mina

id: port.level.10
en: Too many segments (%d, maximum %d) in the mine file
tr: Demasiados segmentos (%d, máximo %d) en el archivo de la mina

id: port.level.11
en: Bad segment table (%d records of %d bytes) in the mine file
tr: Tabla de segmentos errónea (%d registros de %d bytes) en el archivo de la mina

id: port.level.12
en: Too many POF names (%d, maximum %d) in the level file
tr: Demasiados nombres POF (%d, máximo %d) en el archivo del nivel

id: port.level.13
en: Too many objects (%d, maximum %d) in the level file
tr: Demasiados objetos (%d, máximo %d) en el archivo del nivel

id: port.level.14
en: The level file is damaged: object %d ends after the end of the file
tr: El archivo del nivel está dañado: el objeto %d termina después del final del archivo

id: port.level.15
en: Too many walls (%d, maximum %d) in the level file
tr: Demasiadas paredes (%d, máximo %d) en el archivo del nivel

id: port.level.16
en: Bad wall record size (%d) in the level file
tr: Tamaño de registro de pared erróneo (%d) en el archivo del nivel

id: port.level.17
en: Wall %d is on segment %d, side %d
tr: La pared %d está en el segmento %d, lado %d

id: port.level.18
en: Wall %d is linked to wall %d (%d walls)
tr: La pared %d está enlazada con la pared %d (%d paredes)

id: port.level.19
en: Segment %d, side %d has the wall number %d (%d walls)
tr: El segmento %d, lado %d, tiene el número de pared %d (%d paredes)

id: port.level.20
en: Too many active doors (%d, maximum %d) in the level file
tr: Demasiadas puertas activas (%d, máximo %d) en el archivo del nivel

id: port.level.21
en: Bad door record size (%d) in the level file
tr: Tamaño de registro de puerta erróneo (%d) en el archivo del nivel

id: port.level.22
en: door %d has %d parts
tr: la puerta %d tiene %d partes

id: port.level.23
en: door %d has the wall number %d (%d walls)
tr: la puerta %d tiene el número de pared %d (%d paredes)

id: port.level.24
en: Too many triggers (%d, maximum %d) in the level file
tr: Demasiados activadores (%d, máximo %d) en el archivo del nivel

id: port.level.25
en: Bad trigger record size (%d) in the level file
tr: Tamaño de registro de activador erróneo (%d) en el archivo del nivel

id: port.level.26
en: trigger %d has %d links
tr: el activador %d tiene %d enlaces

id: port.level.27
en: trigger %d links segment %d, side %d
tr: el activador %d enlaza el segmento %d, lado %d

id: port.level.28
en: control center trigger %d has %d links
tr: el activador del centro de control %d tiene %d enlaces

id: port.level.29
en: control center trigger %d links segment %d, side %d
tr: el activador del centro de control %d enlaza el segmento %d, lado %d

id: port.level.30
en: wall %d has the trigger number %d (%d triggers)
tr: la pared %d tiene el número de activador %d (%d activadores)

id: port.level.31
en: Bad control center record size (%d) in the level file
tr: Tamaño de registro del centro de control erróneo (%d) en el archivo del nivel

id: port.level.32
en: Too many robot makers (%d, maximum %d) in the level file
tr: Demasiados generadores de robots (%d, máximo %d) en el archivo del nivel

id: port.level.33
en: Bad robot maker record size (%d) in the level file
tr: Tamaño de registro de generador de robots erróneo (%d) en el archivo del nivel

id: port.level.34
en: robot maker %d is in segment %d (%d segments)
tr: el generador de robots %d está en el segmento %d (%d segmentos)

id: port.level.35
en: object %d is a creature of type %d (%d types)
tr: el objeto %d es una criatura del tipo %d (%d tipos)

id: port.level.36
en: Can't open file <%s>\n
tr: No se puede abrir el archivo <%s>\n

id: port.level.37
en: Invalid station type %d in fuelcen\n
tr: Tipo de estación %d no válido en fuelcen\n

id: port.level.38
en: segment %d has the vertex number %d twice
tr: el segmento %d tiene dos veces el número de vértice %d

id: port.level.header.cut
en: the file ends after %d bytes, inside its header of %d
tr: el archivo termina tras %d bytes, dentro de su cabecera de %d

id: port.level.mine.signature
en: the mine block at offset %d has the signature 0x%04X, not 0x%04X
tr: el bloque de la mina en la posición %d tiene la firma 0x%04X, no 0x%04X

id: port.level.game.signature
en: the game block at offset %d has the signature 0x%04X, not 0x%04X
tr: el bloque del juego en la posición %d tiene la firma 0x%04X, no 0x%04X

id: port.level.no.start
en: the level has no player start
tr: el nivel no tiene punto de partida del jugador

id: port.level.start.first
en: the first player start is object %d, not object 0
tr: el primer punto de partida del jugador es el objeto %d, no el objeto 0

id: port.level.join.self
en: segment %d, side %d joins the segment itself
tr: el segmento %d, lado %d, se une al propio segmento

id: port.level.join.back
en: segment %d, side %d joins segment %d, which does not join it back on the same corners
tr: el segmento %d, lado %d, se une al segmento %d, que no se une a él por las mismas esquinas

id: port.level.stations
en: segment %d is a station beyond the %d a level can have
tr: el segmento %d es una estación más allá de las %d que puede tener un nivel

id: port.level.makers
en: segment %d is a robot maker beyond the %d a level can have
tr: el segmento %d es un generador de robots más allá de los %d que puede tener un nivel

id: port.level.maker.segment
en: the robot-maker segment %d has no robot maker
tr: el segmento generador de robots %d no tiene generador de robots

id: port.level.maker.station
en: robot maker %d is not in a robot-maker segment
tr: el generador de robots %d no está en un segmento generador de robots

id: port.level.wall.side
en: segment %d, side %d has the wall %d, which is on segment %d, side %d
tr: el segmento %d, lado %d, tiene la pared %d, que está en el segmento %d, lado %d

id: port.level.wall.door.open
en: wall %d is a door on segment %d, side %d, which joins no segment
tr: la pared %d es una puerta en el segmento %d, lado %d, que no se une a ningún segmento

id: port.level.door.wall
en: door %d opens the wall %d, which is not a door
tr: la puerta %d abre la pared %d, que no es una puerta

id: port.level.wall.clip
en: wall %d is a door with the wall clip %d (%d clips)
tr: la pared %d es una puerta con la animación de pared %d (%d animaciones)

id: port.world.1
en: A object of type NONE hit a wall!\n
tr: ¡Un objeto de tipo NONE ha chocado con una pared!\n

id: port.world.2
en: Unhandled object type hit wall in collide\n
tr: Un tipo de objeto sin reglas ha chocado con una pared en collide\n

id: port.world.3
en: Hey bub, you are trying to destroy an indestructable wall.
tr: Oye, amigo, intentas destruir una pared indestructible.

id: port.world.4
en: Error: Illegal type (%i) in object spawning.\n
tr: Error: tipo no válido (%i) al crear objetos.\n

id: port.world.5
en: Strong magic prevents you from unlocking this door.
tr: Una magia poderosa te impide abrir la cerradura de esta puerta.

# Program strings of the in-game keys and the play services

id: port.play.megawow
en: MEGA-WOWIE-ZOWIE!
tr: ¡MEGA-GUAU-GUAU!

id: port.play.cheat.ghost
en: Ghosty mode
tr: Modo fantasma

id: port.play.cheat.turbo
en: Turbo mode
tr: Modo turbo

id: port.play.cheat.life
en: Extra life!
tr: ¡Vida extra!

id: port.play.cheat.path
en: Exit path illuminated!
tr: ¡Camino de salida iluminado!

id: port.play.cheat.robots
en: Robot firing
tr: Disparo de robots

id: port.play.wimp.title
en: Wimp Menu
tr: Menú de tramposo

id: port.play.wimp.invuln
en: Invulnerability
tr: Invulnerabilidad

id: port.play.wimp.immaterial
en: Immaterial
tr: Inmaterial

id: port.play.wimp.keys
en: All keys
tr: Todas las llaves

id: port.play.wimp.energy
en: Energy
tr: Energía

id: port.play.wimp.shields
en: Shields
tr: Escudos

id: port.play.wimp.score
en: Score:
tr: Puntuación:

id: port.play.wimp.laser1
en: Laser level 1
tr: Láser de nivel 1

id: port.play.wimp.laser2
en: Laser level 2
tr: Láser de nivel 2

id: port.play.wimp.laser3
en: Laser level 3
tr: Láser de nivel 3

id: port.play.wimp.laser4
en: Laser level 4
tr: Láser de nivel 4

id: port.play.wimp.missiles
en: Missiles
tr: Misiles

id: port.play.debug.spew.on
en: Debug Spew: ON
tr: Salida de depuración: SÍ

id: port.play.debug.spew.off
en: Debug Spew: OFF
tr: Salida de depuración: NO

# Program strings of the cheat keys

id: port.cheat.sword
en: The sword of win!
tr: ¡La espada de la victoria!

id: port.cheat.ready
en: Ready or not, here we go!
tr: ¡Preparado o no, allá vamos!

id: port.cheat.lord
en: The Lord of Hollowdarkmor awaits you in the deep.
tr: El Señor de Hollowdarkmor te espera en las profundidades.

id: port.cheat.sick
en: They were sick anyway....
tr: De todos modos ya estaban enfermos....

# Program strings of the role-playing objects

id: port.obj.rises
en: %s gets up again.
tr: %s se levanta de nuevo.

id: port.obj.gold
en: You pick up %d gold.
tr: Recoges %d monedas de oro.

id: port.obj.pickup
en: You pick up %s.
tr: Recoges: %s.

id: port.obj.cannot_carry
en: You cannot carry %s.
tr: No puedes llevar más: %s.

id: port.combat.you_hit
en: You hit %s for %d damage.
tr: Golpeas a %s y le haces %d de daño.

id: port.combat.hit_you
en: %s hit You for %d damage.
tr: %s te golpea y te hace %d de daño.

id: port.combat.you_took
en: You took %d damage.
tr: Recibes %d de daño.

id: port.combat.falls
en: %s falls, but it is not dead.
tr: %s cae, pero no está muerto.

id: port.combat.stoneskin_you
en: You are protected by StoneSkin Spell.
tr: Te protege el conjuro Piel de Piedra.

id: port.combat.stoneskin
en: %s protected by StoneSkin Spell.
tr: A %s le protege el conjuro Piel de Piedra.

id: port.combat.invulnerable
en: You are protected by Invulnerability.
tr: Te protege la Invulnerabilidad.

# Program strings of the new gear

id: port.gear.rod.empty
en: The Rod of Spellbreaking has no power left. A rest will renew it.
tr: A la Vara de Rompehechizos no le queda poder. Un descanso la renovará.

id: port.gear.rod.charged
en: The Rod of Spellbreaking is charged again.
tr: La Vara de Rompehechizos vuelve a estar cargada.

id: port.gear.cloak.fools
en: Your Cloak of Displacement fools %s: the blow misses.
tr: Tu Capa de desplazamiento engaña a %s: el golpe falla.

id: port.gear.cloak.attack
en: the attack
tr: el ataque

id: port.gear.cloak.ready
en: Your Cloak of Displacement shimmers again.
tr: Tu Capa de desplazamiento vuelve a centellear.

id: port.gear.poisoned
en: %s is poisoned.
tr: %s está envenenado.

id: port.gear.pearl.dull
en: The Pearl of Power is dull. It glows again in the next level or after a rest.
tr: La Perla de poder está apagada. Volverá a brillar en el siguiente nivel o tras un descanso.

id: port.gear.pearl.glows
en: The Pearl of Power glows: a spent spell of level %d comes back to you.
tr: La Perla de poder brilla: recuperas un conjuro gastado de nivel %d.

id: port.gear.pearl.none
en: You have no spent spell of level %d for the pearl to bring back.
tr: No tienes ningún conjuro gastado de nivel %d que la perla pueda devolverte.

id: tbl.gear.w63
en: Wand of Sleep
tr: Varita de sueño
gender: f
plural: Varitas de sueño

id: tbl.gear.w64
en: Wand of Slow
tr: Varita de lentitud
gender: f
plural: Varitas de lentitud

id: tbl.gear.w65
en: Wand of Hold Undead
tr: Varita de inmovilizar muertos vivientes
gender: f
plural: Varitas de inmovilizar muertos vivientes

id: tbl.gear.w66
en: Rod of Minute Meteors
tr: Vara de meteoros diminutos
gender: f
plural: Varas de meteoros diminutos

id: tbl.gear.w67
en: Rod of Dispel Magic
tr: Vara de disipar magia
gender: f
plural: Varas de disipar magia

id: tbl.gear.w68
en: Frost Brand
tr: Marca de escarcha
gender: f
plural: Marcas de escarcha

id: tbl.gear.w76
en: Assassin's Dagger +3
tr: Daga del asesino +3
gender: f
plural: Dagas del asesino +3

id: tbl.gear.w89
en: Dagger of Venom +2
tr: Daga de veneno +2
gender: f
plural: Dagas de veneno +2

id: tbl.gear.w90
en: Rod of Spellbreaking
tr: Vara de Rompehechizos
gender: f
plural: Varas de Rompehechizos

id: tbl.gear.w91
en: Arrows +3
tr: Flechas +3
gender: f
plural: Flechas +3

id: tbl.gear.w92
en: Fire Arrows
tr: Flechas de fuego
gender: f
plural: Flechas de fuego

id: tbl.gear.w93
en: Acid Arrows
tr: Flechas de ácido
gender: f
plural: Flechas de ácido

id: tbl.gear.w94
en: Dispelling Arrows
tr: Flechas disipadoras
gender: f
plural: Flechas disipadoras

id: tbl.gear.w95
en: Venom Arrows
tr: Flechas venenosas
gender: f
plural: Flechas venenosas

id: tbl.gear.a53
en: Mirror Shield
tr: Escudo espejo
gender: m
plural: Escudos espejo

id: tbl.gear.a54
en: Boots of Free Action
tr: Botas de acción libre
gender: f
plural: Botas de acción libre

id: tbl.gear.a55
en: Gloves of the Archer
tr: Guantes del arquero
gender: m
plural: Guantes del arquero

id: tbl.gear.a56
en: Cloak of Fire Resistance
tr: Capa de resistencia al fuego
gender: f
plural: Capas de resistencia al fuego

id: tbl.gear.a57
en: Belt of Dwarvenkind
tr: Cinturón de los enanos
gender: m
plural: Cinturones de los enanos

id: tbl.gear.a58
en: Ring of Regeneration
tr: Anillo de regeneración
gender: m
plural: Anillos de regeneración

id: tbl.gear.a59
en: Plate Mail of Fire Resistance
tr: Armadura de placas de resistencia al fuego
gender: f
plural: Armaduras de placas de resistencia al fuego

id: tbl.gear.a60
en: Cloak of Displacement
tr: Capa de desplazamiento
gender: f
plural: Capas de desplazamiento

id: tbl.gear.a61
en: Sash of the Magi
tr: Fajín de los magos
gender: m
plural: Fajines de los magos

id: tbl.gear.a62
en: Boots of Elvenkind
tr: Botas élficas
gender: f
plural: Botas élficas

id: tbl.gear.a63
en: Bracers of Archery
tr: Brazales de arquería
gender: m
plural: Brazales de arquería

id: tbl.gear.m128
en: Bloodstone
tr: Heliotropo
gender: m
plural: Heliotropos

id: tbl.gear.m129
en: Pearl
tr: Perla
gender: f
plural: Perlas

id: tbl.gear.m130
en: Star Sapphire
tr: Zafiro estrellado
gender: m
plural: Zafiros estrellados

id: tbl.gear.m131
en: Pearl of Power I
tr: Perla de poder I
gender: f
plural: Perlas de poder I

id: tbl.gear.m132
en: Pearl of Power II
tr: Perla de poder II
gender: f
plural: Perlas de poder II

id: tbl.gear.m133
en: Pearl of Power III
tr: Perla de poder III
gender: f
plural: Perlas de poder III

id: tbl.gear.m134
en: Short Bow of Lightning +3
tr: Arco corto del rayo +3
gender: m
plural: Arcos cortos del rayo +3

# Program strings of the program's entry and the scripted runs

id: port.entry.wrote
en: Wrote %s after %d frames\n
tr: Escrito %s tras %d fotogramas\n

id: port.entry.cannot_write
en: Cannot write %s\n
tr: No se puede escribir %s\n

id: port.script.wrote
en: Wrote %s (menu frame %d)\n
tr: Escrito %s (fotograma de menú %d)\n

id: port.script.open
en: Cannot open the script %s\n
tr: No se puede abrir el guion %s\n

id: port.script.unknown
en: Script: unknown command '%s'\n
tr: Guion: orden desconocida '%s'\n

id: port.entry.pcx
en: Couldn't load pcx file '%s', PCX load error: %s\n
tr: No se pudo cargar el archivo pcx '%s', error de carga PCX: %s\n

id: port.entry.gameport
en: \nCouldn't initialize the Notebook Gameport.\nMake sure the NG driver is loaded.\n
tr: \nNo se pudo iniciar el Notebook Gameport.\nCompruebe que el controlador NG está cargado.\n

id: port.entry.autodemo
en: No demo files were found for autodemo mode!
tr: ¡No se encontraron archivos de demostración para el modo autodemo!

id: port.entry.mode
en: Invalid function mode %d
tr: Modo de función %d no válido

id: port.entry.help.simuleyes
en: Enables StereoGraphics SimulEyes VR stereo display
tr: Activa la visualización estéreo StereoGraphics SimulEyes VR

id: port.entry.help.gameport
en: Use Colorado Spectrum's Notebook Gameport
tr: Usa el Notebook Gameport de Colorado Spectrum

id: port.entry.help.doublebuffer
en: Use only one page of video memory
tr: Usa solo una página de memoria de vídeo

id: port.entry.help.lcdbios
en: Enables LCDBIOS for using LCD shutter glasses
tr: Activa LCDBIOS para usar gafas de obturación LCD

id: port.entry.help.joynice
en: Joystick poller allows interrupts to occur
tr: El sondeo del joystick permite que se produzcan interrupciones

id: port.entry.verbose.joynice
en: Using nice joystick poller...
tr: Usando el sondeo cortés del joystick...

id: port.entry.verbose.320x240
en: Using 320x240 ModeX...
tr: Usando ModeX de 320x240...

id: port.entry.verbose.320x400
en: Using 320x400 ModeX...
tr: Usando ModeX de 320x400...

id: port.entry.verbose.640x400
en: Using 640x400 VESA...
tr: Usando VESA de 640x400...

id: port.entry.verbose.640x480
en: Using 640x480 VESA...
tr: Usando VESA de 640x480...

id: port.entry.verbose.320x100
en: Using 320x100 VGA...
tr: Usando VGA de 320x100...

id: port.entry.verbose.nodoublebuffer
en: Double-buffering disabled...
tr: Doble búfer desactivado...

id: port.pcx.none
en: No error.
tr: Sin errores.

id: port.pcx.open
en: Error opening file.
tr: Error al abrir el archivo.

id: port.pcx.header
en: Couldn't read PCX header.
tr: No se pudo leer la cabecera PCX.

id: port.pcx.version
en: Unsupported PCX version.
tr: Versión de PCX no admitida.

id: port.pcx.read
en: Error reading data.
tr: Error al leer los datos.

id: port.pcx.palette
en: Couldn't find palette information.
tr: No se encontró la información de la paleta.

id: port.pcx.write
en: Error writing data.
tr: Error al escribir los datos.

)ZOLCAT"
R"ZOLCAT(# Program strings of the game flow

id: port.flow.screen.mode
en: Cannot set screen mode for game!
tr: No se puede poner el modo de pantalla del juego.

id: port.flow.screen.vesa
en: Cannot set screen mode for game!\nMake sure that you have a VESA driver loaded\nthat can display 640x480 in 256 colors.\n
tr: No se puede poner el modo de pantalla del juego.\nCompruebe que hay un controlador VESA cargado\nque muestre 640x480 en 256 colores.\n

id: port.flow.screen.invalid
en: Invalid screen mode %d
tr: Modo de pantalla %d no válido

id: port.flow.cockpit.f3
en: Press F3 to return to Cockpit mode
tr: Pulse F3 para volver al modo de cabina

id: port.flow.view.label
en: %s View - %s
tr: Vista de %s - %s

id: port.flow.countdown
en: T-%d s
tr: T-%d s

id: port.flow.fps
en: FPS: %s 
tr: FPS: %s 

id: port.flow.debug.pause
en: Debug Pause - Press P to exit
tr: Pausa de depuración: pulse P para salir

id: port.flow.object.control
en: Unknown control type %d in object %i, sig/type/id = %i/%i/%i
tr: Tipo de control %d desconocido en el objeto %i, firma/tipo/id = %i/%i/%i

id: port.flow.object.viewer
en: Couldn't find a viewer object!
tr: No se ha encontrado ningún objeto para la vista.

id: port.flow.level.load
en: Cannot load the level %s
tr: No se puede cargar el nivel %s

id: port.flow.level.mission
en: The level %s is not in the mission
tr: El nivel %s no está en la misión

id: port.flow.type.unknown
en: Unknown
tr: Desconocido

id: port.flow.type.fireball
en: Fireball
tr: Bola de fuego

id: port.flow.type.robot
en: Robot
tr: Robot

id: port.flow.type.hostage
en: Hostage
tr: Rehén

id: port.flow.type.player
en: Player
tr: Jugador

id: port.flow.type.weapon
en: Weapon
tr: Arma

id: port.flow.type.camera
en: Camera
tr: Cámara

id: port.flow.type.powerup
en: Powerup
tr: Mejora

id: port.flow.type.debris
en: Debris
tr: Escombros

id: port.flow.type.reactor
en: Control Center
tr: Centro de control

id: port.flow.control.stopped
en: Stopped
tr: Parado

id: port.flow.control.ai
en: AI
tr: IA

id: port.flow.control.flying
en: Flying
tr: Volando

id: port.flow.control.slew
en: Slew
tr: Desplazamiento libre

id: port.flow.control.flythrough
en: Flythrough
tr: Recorrido

id: port.flow.control.morphing
en: Morphing
tr: Transformándose

id: port.flow.exit.damaged
en: The exit data file %s is damaged: %s
tr: El archivo de datos de salida %s está dañado: %s

id: port.flow.exit.point
en: the exit point %lld,%lld lies outside the %d x %d height map
tr: el punto de salida %lld,%lld queda fuera del mapa de alturas de %d x %d

id: port.flow.exit.satellite
en: the satellite size %lld is not between 0 and %d
tr: el tamaño del satélite %lld no está entre 0 y %d

# Program strings of the walking player

id: port.walk.autorun.on
en: Auto Run is on.
tr: Correr siempre: activado.

id: port.walk.autorun.off
en: Auto Run is off.
tr: Correr siempre: desactivado.

id: port.walk.immersive.on
en: Immersive Mode
tr: Modo inmersivo

id: port.walk.immersive.off
en: Non-Immersive Mode
tr: Modo no inmersivo

id: port.walk.levitate.cancelled
en: Levitate cancelled.
tr: Levitación cancelada.

id: port.walk.fell
en: You fell %d feet!
tr: ¡Has caído %d pies!

)ZOLCAT"
R"ZOLCAT(# Corrected item names

id: tbl.fix.a45
en: Cloak of Pelumaris
tr: Capa de Pelumaris
gender: f
plural: Capas de Pelumaris

id: tbl.fix.a45o
en: Cloak of Pelumaras
tr: Capa de Pelumaras
gender: f
plural: Capas de Pelumaras

id: tbl.fix.a16
en: Ring of Armoring
tr: Anillo de protección
gender: m
plural: Anillos de protección

id: tbl.fix.m66
en: Black Gem Key
tr: Llave de la gema negra
gender: f
plural: Llaves de la gema negra

id: tbl.fix.w41
en: Club +1
tr: Garrote +1
gender: m
plural: Garrotes +1

id: tbl.fix.m127
en: Thief Scroll
tr: Pergamino de ladrón
gender: m
plural: Pergaminos de ladrón

id: tbl.fix.a46
en: Cloak of Invisibility
tr: Capa de invisibilidad
gender: f
plural: Capas de invisibilidad

id: tbl.fix.m83
en: Potion of Invisibility
tr: Poción de invisibilidad
gender: f
plural: Pociones de invisibilidad

id: tbl.fix.w73
en: Dwarven Scimitar
tr: Cimitarra enana
gender: f
plural: Cimitarras enanas

id: tbl.fix.w13
en: Drowslayer
tr: Matadrows
gender: m
plural: Matadrows

id: tbl.fix.w14
en: Longsword +3
tr: Espada larga +3
gender: f
plural: Espadas largas +3

id: tbl.fix.a27
en: Ring of Wizardry
tr: Anillo de hechicería
gender: m
plural: Anillos de hechicería

id: tbl.fix.a50
en: Gauntlets of Dexterity
tr: Guanteletes de destreza
gender: m
plural: Guanteletes de destreza

id: tbl.fix.m0
en: Lantern
tr: Linterna
gender: f
plural: Linternas

id: tbl.fix.m2
en: Gem of Curing
tr: Gema curativa
gender: f
plural: Gemas curativas

id: tbl.fix.m5
en: Spider Amulet
tr: Amuleto de la araña
gender: m
plural: Amuletos de la araña

id: tbl.fix.m10
en: Lockpicks
tr: Ganzúas
gender: f
plural: Ganzúas

id: tbl.fix.m11
en: Journeyman Lockpicks
tr: Ganzúas de oficial
gender: f
plural: Ganzúas de oficial

id: tbl.fix.m12
en: Master Lockpicks
tr: Ganzúas de maestro
gender: f
plural: Ganzúas de maestro

id: tbl.fix.m13
en: Apprentice Lockpicks
tr: Ganzúas de aprendiz
gender: f
plural: Ganzúas de aprendiz

id: tbl.fix.m18
en: Spider Piece
tr: Pieza de araña
gender: f
plural: Piezas de araña

id: tbl.fix.m25
en: Assembled Spider
tr: Araña montada
gender: f
plural: Arañas montadas

id: tbl.fix.m72
en: Potion of Agility
tr: Poción de agilidad
gender: f
plural: Pociones de agilidad

id: tbl.fix.m73
en: Potion of Anti-Magic
tr: Poción antimagia
gender: f
plural: Pociones antimagia

id: tbl.fix.m74
en: Potion of Dragon's Blood
tr: Poción de sangre de dragón
gender: f
plural: Pociones de sangre de dragón

id: tbl.fix.m75
en: Potion of Extra-Healing
tr: Poción de curación mayor
gender: f
plural: Pociones de curación mayor

id: tbl.fix.m76
en: Potion of Fire Resistance
tr: Poción de resistencia al fuego
gender: f
plural: Pociones de resistencia al fuego

id: tbl.fix.m77
en: Potion of Flying
tr: Poción de vuelo
gender: f
plural: Pociones de vuelo

id: tbl.fix.m78
en: Potion of Freedom
tr: Poción de libertad
gender: f
plural: Pociones de libertad

id: tbl.fix.m79
en: Potion of Healing
tr: Poción de curación
gender: f
plural: Pociones de curación

id: tbl.fix.m80
en: Potion of Hill Giant Strength
tr: Poción de fuerza de gigante de las colinas
gender: f
plural: Pociones de fuerza de gigante de las colinas

id: tbl.fix.m82
en: Potion of Infravision
tr: Poción de infravisión
gender: f
plural: Pociones de infravisión

id: tbl.fix.m84
en: Potion of Invulnerability
tr: Poción de invulnerabilidad
gender: f
plural: Pociones de invulnerabilidad

id: tbl.fix.m86
en: Potion of Luck
tr: Poción de suerte
gender: f
plural: Pociones de suerte

id: tbl.fix.m87
en: Potion of Speed
tr: Poción de velocidad
gender: f
plural: Pociones de velocidad

id: tbl.fix.m88
en: Potion of Toughening
tr: Poción de endurecimiento
gender: f
plural: Pociones de endurecimiento

id: tbl.fix.m106
en: Cursed Scroll
tr: Pergamino maldito
gender: m
plural: Pergaminos malditos

id: tbl.fix.w24
en: Throwing Hammer
tr: Martillo arrojadizo
gender: m
plural: Martillos arrojadizos

id: tbl.fix.w53
en: Throwing Hammer +1
tr: Martillo arrojadizo +1
gender: m
plural: Martillos arrojadizos +1

id: tbl.fix.w28
en: Warhammer
tr: Martillo de guerra
gender: m
plural: Martillos de guerra

id: tbl.fix.w40
en: Warhammer +1
tr: Martillo de guerra +1
gender: m
plural: Martillos de guerra +1

id: tbl.fix.w29
en: Club
tr: Garrote
gender: m
plural: Garrotes

id: tbl.fix.w32
en: Long Sword +1
tr: Espada larga +1
gender: f
plural: Espadas largas +1

id: tbl.fix.w33
en: Long Sword +2
tr: Espada larga +2
gender: f
plural: Espadas largas +2

id: tbl.fix.w45
en: Dagger of Impaling
tr: Daga empaladora
gender: f
plural: Dagas empaladoras

id: tbl.fix.w55
en: Wand of Magic Missiles
tr: Varita de proyectiles mágicos
gender: f
plural: Varitas de proyectiles mágicos

id: tbl.fix.w56
en: Wand of Confusion
tr: Varita de confusión
gender: f
plural: Varitas de confusión

id: tbl.fix.w57
en: Wand of Fear
tr: Varita del miedo
gender: f
plural: Varitas del miedo

id: tbl.fix.w58
en: Wand of Fireballs
tr: Varita de bolas de fuego
gender: f
plural: Varitas de bolas de fuego

id: tbl.fix.w59
en: Wand of Lightning Bolts
tr: Varita de relámpagos
gender: f
plural: Varitas de relámpagos

id: tbl.fix.w60
en: Wand of Magic Detection
tr: Varita de detección de magia
gender: f
plural: Varitas de detección de magia

id: tbl.fix.w61
en: Wand of Paralyzation
tr: Varita de parálisis
gender: f
plural: Varitas de parálisis

id: tbl.fix.w62
en: Rod of Lightning
tr: Cetro del rayo
gender: m
plural: Cetros del rayo

id: tbl.fix.w69
en: Short Sword of Quickness
tr: Espada corta de rapidez
gender: f
plural: Espadas cortas de rapidez

id: tbl.fix.w70
en: Mace of Disruption
tr: Maza disruptora
gender: f
plural: Mazas disruptoras

id: tbl.fix.w71
en: Flame Tongue
tr: Lengua de fuego
gender: f
plural: Lenguas de fuego

id: tbl.fix.w9
en: Scimitar
tr: Cimitarra
gender: f
plural: Cimitarras

# Program strings of the menus and the control screens

id: port.menu.option.unknown
en: Unknown option %d in do_option
tr: Opción desconocida %d en do_option

id: port.menu.main.loadlevel
en:   Load level...
tr:   Cargar nivel...

id: port.menu.main.playsong
en:   Play song
tr:   Reproducir canción

id: port.menu.main.enterlevel
en: Enter level to load
tr: Introduzca el nivel que desea cargar

id: port.menu.main.selectsong
en: Select Song
tr: Elija una canción

id: port.menu.newgame.mission
en: New Game\n\nSelect mission
tr: Nueva partida\n\nElija una misión

id: port.menu.newgame.badmission
en: Error in Mission file
tr: Error en el archivo de misión

id: port.menu.options.language
en: Language...
tr: Idioma...

id: port.menu.options.improvements
en: Improvements...
tr: Mejoras...

id: port.menu.options.graphics
en: Graphics...
tr: Gráficos...

id: port.menu.options.autolevel
en: Ship auto-leveling
tr: Nivelación automática de la nave

id: port.menu.box.ok
en: Ok
tr: Aceptar

id: port.menu.joy.external
en: Enable %s
tr: Activar %s

id: port.menu.kc.or
en: OR
tr: O

id: port.menu.kc.hotkeys
en: Customize Hot Keys
tr: Personalizar teclas rápidas

id: port.menu.kc.gamepad
en: Customize Gamepad
tr: Personalizar el mando

id: port.menu.kc.reset
en: Reset to defaults
tr: Restablecer los valores predeterminados

id: port.menu.kc.resetask
en: Reset all keys\nto the defaults?
tr: ¿Restablecer todas las teclas\na los valores predeterminados?

id: port.menu.kc.hottitle
en: Hot Keys
tr: Teclas rápidas

id: port.menu.kc.padtitle
en: Gamepad
tr: Mando

id: port.menu.kc.padprompt
en: Press a button or move a stick
tr: Pulse un botón o mueva una palanca

id: port.menu.pad.connected
en: A gamepad is connected.
tr: Hay un mando conectado.

id: port.menu.pad.none
en: No gamepad found.
tr: No se ha encontrado ningún mando.

id: port.menu.pad.customize
en: Customize Buttons and Sticks
tr: Personalizar botones y palancas

id: port.menu.pad.deadzone
en: Dead zone
tr: Zona muerta

id: port.menu.pad.speed
en: Turn and look speed
tr: Velocidad de giro y de mirada

id: port.menu.pad.invert
en: Invert look
tr: Invertir la mirada

id: port.menu.pad.reset
en: Reset gamepad to defaults
tr: Restablecer el mando

id: port.menu.action.hot1
en: Hot key 1
tr: Tecla rápida 1

id: port.menu.action.hot2
en: Hot key 2
tr: Tecla rápida 2

id: port.menu.action.hot3
en: Hot key 3
tr: Tecla rápida 3

id: port.menu.action.hot4
en: Hot key 4
tr: Tecla rápida 4

id: port.menu.action.hot5
en: Hot key 5
tr: Tecla rápida 5

id: port.menu.action.hot6
en: Hot key 6
tr: Tecla rápida 6

id: port.menu.action.hot7
en: Hot key 7
tr: Tecla rápida 7

id: port.menu.action.hot8
en: Hot key 8
tr: Tecla rápida 8

id: port.menu.action.hot9
en: Hot key 9
tr: Tecla rápida 9

id: port.menu.action.hot10
en: Hot key 10
tr: Tecla rápida 10

id: port.menu.action.prevhot
en: Prev. hot key
tr: Tecla rápida anterior

id: port.menu.action.nexthot
en: Next hot key
tr: Tecla rápida siguiente

id: port.menu.action.climb
en: Climb Wall
tr: Trepar

id: port.menu.action.crouch
en: Crouch
tr: Agacharse

id: port.plr.invalid
en: Invalid player file
tr: Archivo de jugador no válido

id: port.plr.choose
en: Choose another
tr: Elegir otro

id: port.state.save
en: Save Game
tr: Guardar partida

id: port.state.restore
en: Select Game to Restore
tr: Elige la partida que cargar

id: port.state.none
en: No saved games were found!
tr: ¡No se encontraron partidas guardadas!

id: port.state.ask
en: Restore Game?
tr: ¿Cargar la partida?

id: port.state.yes
en: Yes
tr: Sí

id: port.state.no
en: No
tr: No

id: port.state.nomission
en: Error!\nUnable to load mission\n'%s'\n
tr: ¡Error!\nNo se pudo cargar la misión\n'%s'\n

id: port.mission.damaged
en: The mission file %s is damaged: %s
tr: El archivo de misión %s está dañado: %s

id: port.mission.levels_twice
en: it has a second "num_levels" block
tr: tiene un segundo bloque "num_levels"

id: port.mission.secrets_twice
en: it has a second "num_secrets" block
tr: tiene un segundo bloque "num_secrets"

id: port.state.damaged
en: The saved game %s is damaged: %s
tr: La partida guardada %s está dañada: %s

id: port.state.not_save
en: it is not a saved game of version 6 or later
tr: no es una partida guardada de la versión 6 o posterior

id: port.state.short_head
en: it ends inside its head
tr: termina dentro de su cabecera

id: port.state.ranges
en: its weapons or its difficulty are out of range
tr: sus armas o su dificultad están fuera de rango

id: port.state.level
en: it names the level %d, which its mission does not have
tr: nombra el nivel %d, que su misión no tiene

id: port.state.short_end
en: it ends before its closing values
tr: termina antes de sus valores finales

id: port.state.unfit
en: its level state does not fit the level %s
tr: su estado del nivel no corresponde al nivel %s

id: port.state.unfit_menu
en: its level state does not fit the level %s, and the game is back at the menu
tr: su estado del nivel no corresponde al nivel %s, y el juego vuelve al menú

id: port.state.player_objnum
en: its player is object %d, not object 0
tr: su jugador es el objeto %d, no el objeto 0

id: port.state.object0
en: object 0 is not the player
tr: el objeto 0 no es el jugador

id: port.state.obj_type
en: object %d is of the type %d (%d types)
tr: el objeto %d es del tipo %d (%d tipos)

id: port.state.obj_control
en: object %d has the control type %d, which a saved game does not have
tr: el objeto %d tiene el tipo de control %d, que una partida guardada no tiene

id: port.state.obj_movement
en: object %d has the movement type %d, which a saved game does not have
tr: el objeto %d tiene el tipo de movimiento %d, que una partida guardada no tiene

id: port.state.obj_drawing
en: object %d has the drawing type %d, which a saved game does not have
tr: el objeto %d tiene el tipo de dibujo %d, que una partida guardada no tiene

id: port.state.obj_objnum
en: object %d names the object %d, past the %d the game can have
tr: el objeto %d nombra el objeto %d, más allá de los %d que el juego puede tener

id: port.state.obj_carries
en: object %d carries object %d, which is not an explosion attached to it
tr: el objeto %d lleva el objeto %d, que no es una explosión unida a él

id: port.state.obj_attached_dead
en: object %d is attached to object %d, which is not a live object
tr: el objeto %d está unido al objeto %d, que no es un objeto vivo

id: port.state.obj_attached_chain
en: object %d is attached to object %d, whose chain does not lead to it
tr: el objeto %d está unido al objeto %d, cuya cadena no lleva a él

id: port.state.obj_explosion_control
en: object %d is an explosion of the control type %d
tr: el objeto %d es una explosión del tipo de control %d

id: port.state.obj_blows_up
en: object %d is to blow up object %d, which is not a live creature, scenery, reactor or player
tr: el objeto %d ha de hacer estallar el objeto %d, que no es una criatura, un decorado, un reactor ni un jugador vivos

id: port.state.obj_removed
en: object %d is an explosion to be removed that still has an object to remove
tr: el objeto %d es una explosión por quitar que aún tiene un objeto que quitar

id: port.state.obj_segment
en: object %d names the segment %d (%d segments)
tr: el objeto %d nombra el segmento %d (%d segmentos)

id: port.state.obj_path
en: object %d is at point %d of a path of %d points
tr: el objeto %d está en el punto %d de un camino de %d puntos

id: port.state.obj_weapon
en: object %d is a weapon of type %d (%d types)
tr: el objeto %d es un arma del tipo %d (%d tipos)

id: port.state.obj_powerup
en: object %d is a powerup of type %d (%d types)
tr: el objeto %d es un objeto de mejora del tipo %d (%d tipos)

id: port.state.obj_player
en: object %d is the player %d (%d players)
tr: el objeto %d es el jugador %d (%d jugadores)

id: port.state.obj_model
en: object %d is drawn with the model %d (%d models)
tr: el objeto %d se dibuja con el modelo %d (%d modelos)

id: port.state.obj_texture
en: object %d is drawn with the texture %d (%d textures)
tr: el objeto %d se dibuja con la textura %d (%d texturas)

id: port.state.obj_shot
en: object %d is drawn as a shot, which it is not
tr: el objeto %d se dibuja como un disparo, y no lo es

id: port.state.side_texture
en: side %d of segment %d shows the texture %d (%d textures)
tr: el lado %d del segmento %d muestra la textura %d (%d texturas)

id: port.state.fault_menu
en: %s, and the game is back at the menu
tr: %s, y el juego vuelve al menú

id: port.plr.old_game
en: The player file %s is damaged: its saved game %d (%.25s) is not converted because %s
tr: El archivo de jugador %s está dañado: su partida guardada %d (%.25s) no se convierte porque %s

id: port.demo.not_demo
en: it does not begin as a demo of this game
tr: no empieza como una demostración de este juego

id: port.demo.unreadable
en: it cannot be read
tr: no se puede leer

id: port.demo.no_frame
en: it ends before its first frame
tr: termina antes de su primer fotograma

id: port.demo.stops
en: it cannot be played past byte %d of %d
tr: no se puede reproducir más allá del byte %d de %d

id: port.entry.autodemo_damaged
en: %s, and no other demo can be played for autodemo mode
tr: %s, y no se puede reproducir ninguna otra demostración en el modo autodemo

id: port.state.multisave
en: Can't save in a multiplayer game!
tr: ¡No se puede guardar en una partida multijugador!

id: port.state.multirestore
en: Can't restore in a multiplayer game!
tr: ¡No se puede cargar en una partida multijugador!

# Program strings of the display layer

id: port.display.dead
en: DEAD
tr: MUERTO

id: port.display.many
en: Many
tr: Muchos

id: port.display.level
en: Lvl %d
tr: Niv %d

id: port.display.level_short
en: L-%d
tr: N-%d

id: port.display.exp
en: %d Exp
tr: %d Exp

id: port.display.class_level
en: Lvl %d %s
tr: Niv %d %s

id: port.display.find_traps
en: Find Traps
tr: Hallar trampas

id: port.display.none
en: none
tr: ninguno


# Program strings of the character and the effect timers

id: port.char.cannot_use
en: You cannot use this object.
tr: No puedes usar este objeto.

id: port.char.save.para_long
en: Paralyzation/Poison/Death
tr: Parálisis/Veneno/Muerte

id: port.char.save.rod_long
en: Rod/Staff/Wand
tr: Vara/Bastón/Varita

id: port.char.save.petri_long
en: Petrification/Polymorph
tr: Petrificación/Polimorfismo

id: port.char.save.breath_long
en: Breath Weapon
tr: Arma de aliento

id: port.char.save.spell
en: Spell
tr: Conjuro

id: port.char.save.para
en: Para
tr: Pará

id: port.char.save.rod
en: Rod
tr: Vara

id: port.char.save.petri
en: Petri
tr: Petri

id: port.char.save.breath
en: Breath
tr: Aliento

id: port.char.class.cleric
en: Cleric
tr: Clérigo

id: port.char.class.mage
en: Mage
tr: Mago

id: port.char.class.fighter
en: Fighter
tr: Guerrero

id: port.char.class.thief
en: Thief
tr: Ladrón

id: port.char.levels
en: Your character has attained\nnew %s levels!
tr: ¡Tu personaje ha alcanzado\nnuevos niveles de %s!

id: port.char.chill
en: The chill drains your strength.
tr: El frío te quita fuerza.

id: port.char.chill_ends
en: Your strength returns.
tr: Recuperas la fuerza.

id: port.xp.you
en: You
tr: Tú

id: port.xp.trap
en: a trap
tr: una trampa

id: port.xp.roll.critical
en: Roll d20 %d: critical hit.
tr: Tirada d20 %d: golpe crítico.

id: port.xp.roll.fumble
en: Roll d20 %d: fumble.
tr: Tirada d20 %d: pifia.

id: port.xp.roll.natural
en: Roll d20 %d: natural 20, hit.
tr: Tirada d20 %d: 20 natural, impacto.

id: port.xp.roll.natural_stoneskin
en: Roll d20 %d: natural 20, hit, Stoneskin takes it.
tr: Tirada d20 %d: 20 natural, impacto, Piel de Piedra lo absorbe.

id: port.xp.roll.hit
en: Roll d20 %d%s = %d vs %d: hit.
tr: Tirada d20 %d%s = %d contra %d: impacto.

id: port.xp.roll.hit_stoneskin
en: Roll d20 %d%s = %d vs %d: hit, Stoneskin takes it.
tr: Tirada d20 %d%s = %d contra %d: impacto, Piel de Piedra lo absorbe.

id: port.xp.roll.miss
en: Roll d20 %d%s = %d vs %d: miss.
tr: Tirada d20 %d%s = %d contra %d: fallo.

id: port.xp.save.made_mods
en: Save d20 %d%s = %d vs %d: made.
tr: Salvación d20 %d%s = %d contra %d: superada.

id: port.xp.save.failed_mods
en: Save d20 %d%s = %d vs %d: failed.
tr: Salvación d20 %d%s = %d contra %d: fallida.

id: port.xp.save.made
en: Save d20 %d vs %d: made.
tr: Salvación d20 %d contra %d: superada.

id: port.xp.save.failed
en: Save d20 %d vs %d: failed.
tr: Salvación d20 %d contra %d: fallida.

id: port.xp.damage
en: Damage%s = %d.
tr: Daño%s = %d.

id: port.xp.experience
en: Experience
tr: Experiencia

id: port.xp.level_next
en: %s, level %d: %d of %d
tr: %s, nivel %d: %d de %d

id: port.xp.level_top
en: %s, level %d: %d (the highest level)
tr: %s, nivel %d: %d (el nivel más alto)

id: port.xp.half
en: Each class gets one half of each award.
tr: Cada clase recibe la mitad de cada premio.

id: port.xp.killed
en: You killed %s.
tr: Has matado a %s.

id: port.xp.killed_xp
en: You killed %s: %d Exp.
tr: Has matado a %s: %d de experiencia.

id: port.xp.killed_none
en: You killed %s: no experience.
tr: Has matado a %s: sin experiencia.

id: port.xp.killed_by
en: %s killed %s: no experience.
tr: %s ha matado a %s: sin experiencia.

id: port.xp.died
en: %s died: no experience.
tr: %s ha muerto: sin experiencia.

id: port.fx.expired
en: %s expired.
tr: %s ha terminado.

id: port.fx.stops
en: %s stops %s.
tr: %s detiene %s.

id: port.cast.not_caster
en: You are not a spell caster.
tr: No eres lanzador de conjuros.

id: port.cast.not_cleric
en: You are not a Cleric.
tr: No eres Clérigo.

id: port.cast.not_mage
en: You are not a Mage.
tr: No eres Mago.

id: port.cast.too_high
en: Spell is of too high a level.
tr: El conjuro es de un nivel demasiado alto.

id: port.cast.no_slots
en: Out of spell points for this spell level.
tr: No te quedan puntos de conjuro para este nivel.

id: port.cast.armor
en: You cannot cast a spell while wearing %s.
tr: No puedes lanzar un conjuro mientras llevas %s.

id: port.cast.climbing
en: You cannot cast a spell while climbing.
tr: No puedes lanzar un conjuro mientras trepas.

id: port.fx.armor
en: Armor
tr: Armadura

id: port.fx.bless
en: Bless
tr: Bendición

id: port.fx.blinded
en: Blinded
tr: Ceguera

id: port.fx.chill
en: Chill Touch
tr: Toque Helado

id: port.fx.confusion
en: Confusion
tr: Confusión

id: port.fx.detect_magic
en: Detect Magic
tr: Detectar Magia

id: port.fx.fear
en: Fear
tr: Miedo

id: port.fx.prot_fire
en: Protection From Fire
tr: Protección contra el Fuego

id: port.fx.resist_fire
en: Resist Fire
tr: Resistir el Fuego

id: port.fx.free_action
en: Free Action
tr: Acción Libre

id: port.fx.haste
en: Haste
tr: Celeridad

id: port.fx.hold
en: Hold Person
tr: Inmovilizar Persona

id: port.fx.infravision
en: Infravision
tr: Infravisión

id: port.fx.invisibility
en: Invisibility
tr: Invisibilidad


id: port.fx.jump
en: Jump
tr: Salto


id: port.fx.levitate
en: Levitate
tr: Levitación

id: port.fx.ulno
en: Ulno's Mnemonic Enhancer
tr: Potenciador Mnemónico de Ulno

id: port.fx.prot_evil
en: Protection From Evil
tr: Protección contra el Mal

id: port.fx.shield
en: Shield
tr: Escudo

id: port.fx.sleep
en: Sleep
tr: Sueño

id: port.fx.slow
en: Slow
tr: Lentitud

id: port.fx.spider_climb
en: Spider Climb
tr: Trepar como una Araña

id: port.fx.stoneskin
en: Stoneskin
tr: Piel de Piedra

id: port.fx.strength
en: Strength
tr: Fuerza

id: port.fx.vestment
en: Magical Vestment
tr: Vestidura Mágica

)ZOLCAT"
;

// Length in bytes, not characters, without the terminating zero: a literal "Sí" in UTF-8 has
// sizeof 4 (S, two bytes for í, the zero), which gives 3 here. The subtraction keeps a reader that
// goes by size from taking the zero as catalog text. This works only because Zol_builtin_catalog
// is an array whose bound is known at this point; for a pointer, sizeof would give the pointer's
// size, and for an array declared extern with empty brackets it does not compile. The value
// therefore has to be computed beside the definition, and it follows edits to the text by itself.
const size_t Zol_builtin_catalog_size = sizeof Zol_builtin_catalog - 1;
